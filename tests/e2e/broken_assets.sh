#!/usr/bin/env bash
# Broken and hostile assets under the automatic player: each gets a clear message naming its file, and a
# game scene that cannot start ends the run at once with exit 1 (not 240 s of game time later as stuck).
# The broken files are made here, in a copy of the asset folder.
# Arguments: the jelly executable, the asset folder.
set -uo pipefail
jelly="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/tools/expect.sh"
unset DISPLAY WAYLAND_DISPLAY
export XDG_DATA_HOME="$work/home-data"

# A WAV of `rate` Hz at `bits` bits, 7 KB of silence.
wav() {
    python3 - "$1" "$2" "$3" <<'PY'
import struct, sys
path, rate, bits = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = b"\0" * 7000
block = bits // 8
fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * block, block, bits)
open(path, "wb").write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack("<I", 16) + fmt
                       + b"data" + struct.pack("<I", len(data)) + data)
PY
}
# A PNG whose header declares 16000 x 16000 pixels at 16 bits a channel (the rest is a few bytes).
huge_png() {
    python3 - "$1" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
header = struct.pack(">IIBBBBB", 16000, 16000, 16, 6, 0, 0, 0)
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"\0" * 64))
                              + chunk(b"IEND", b""))
PY
}

# Each case: a name, what to break, and the message that must name it.
cases=(
    "coin-not-a-picture|Sprites/Coin.png|garbage|Coin.png: not a readable PNG picture"
    "coin-of-gigabytes|Sprites/Coin.png|huge|Coin.png: a picture of 16000 x 16000 pixels is larger than a sprite may be"
    "button-sound-8-bit|Sounds/Button.wav|wav8|Button.wav: expected 16-bit PCM sound"
    "button-sound-1-hz|Sounds/Button.wav|wav1hz|Button.wav: its sample rate of 1 Hz"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name file how says <<<"$entry"
    copy="$work/$name"
    cp -r "$assets" "$copy"
    case "$how" in
        garbage) echo "not a picture" >"$copy/$file" ;;
        huge) huge_png "$copy/$file" ;;
        wav8) wav "$copy/$file" 22050 8 ;;
        wav1hz) wav "$copy/$file" 1 16 ;;
    esac
    out="$("$jelly" --headless --autoplay --assets "$copy" 2>&1)"
    rc=$?
    verdict "$name: exits 1 at once" "$([[ $rc -eq 1 ]]; echo $?)" "exit $rc: $out"
    verdict "$name: names the file" "$(grep -qF -- "$says" <<<"$out"; echo $?)" "$out"
    verdict "$name: says the scene cannot start" "$(grep -q "the scene Game cannot start" <<<"$out"; echo $?)" "$out"
    verdict "$name: is not taken for stuck" "$(! grep -q "stuck" <<<"$out"; echo $?)" "$out"
done

# The boot scene itself broken: the run ends at once with exit 1 as well.
cp -r "$assets" "$work/boot"
echo "{" >"$work/boot/Scenes/Boot.json"
expect boot-scene-broken 1 "Boot" -- "$jelly" --headless --autoplay --assets "$work/boot"

echo "broken assets: $passes passed, $failures failed"
[[ $failures -eq 0 ]]
