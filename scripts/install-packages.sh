# Sourced by the install scripts: `install_packages LABEL PACKAGE...` installs with apt-get the Debian
# packages of the list that are missing (as root, or through sudo), and says so under LABEL.
install_packages() {
    local label="$1"
    shift
    local missing=() package status
    for package in "$@"; do
        status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
        if [[ "$status" != "install ok installed" ]]; then
            missing+=("$package")
        fi
    done

    if [[ ${#missing[@]} -eq 0 ]]; then
        echo "==> $label: all $# packages are installed"
        return 0
    fi

    export DEBIAN_FRONTEND=noninteractive
    local as_root
    if [[ "$(id -u)" -eq 0 ]]; then
        as_root=()
    elif command -v sudo >/dev/null 2>&1; then
        as_root=(sudo --preserve-env=DEBIAN_FRONTEND)
    else
        echo "==> $label: missing ${missing[*]}; run as root:" >&2
        echo "    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        return 1
    fi

    echo "==> $label: installing ${missing[*]}"
    "${as_root[@]}" apt-get update
    "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}
