/*
 * Turns descriptions of component classes into one Markdown text. WriteClassReference goes through
 * the sections in order; WriteClass writes a class and notes in a `Used` the records and
 * enumerations its fields mention. Their tables follow the section's classes, because `Used` is
 * complete only then. A class's defaults are read by creating a component and saving its fields as
 * JSON. The small helpers at the top keep names and values from breaking a table row.
 */
#include "platform/data/ClassReference.h"

#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "platform/core/reflection/FieldCodec.h"
#include "platform/core/reflection/FieldShape.h"

namespace platform {
namespace {

/// Text for a Markdown table's cell: no line breaks, and its bars escaped.
std::string Cell(const std::string& text) {
    // A bare bar would start a new cell and a line break would end the row: "a|b" comes out as
    // a\|b, and two lines become one joined by a space.
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

// Bars are escaped inside the backticks too, since a table is split into cells before code spans
// are read.
std::string Code(const std::string& text) {
    return "`" + Cell(text) + "`";
}

/// A default as scene data writes it, shortened when it is long.
std::string DefaultText(const nlohmann::json& value) {
    // WriteClass puts "see <record>" here in place of a value; it is prose, so it goes out without
    // JSON quotes or backticks.
    if (value.is_string() && value.get<std::string>().starts_with("see ")) return value.get<std::string>();
    std::string text = value.dump();
    // 57 bytes and three dots make 60, so a text of exactly 60 stays whole and one of 61 loses its
    // last four.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return Code(text);
}

// Tests whether a minimum exists and not its value, so a minimum of 0 is still printed; without
// one the cell is blank.
std::string MinimumText(const std::optional<double>& minimum) {
    return minimum ? detail::NumberText(*minimum) : "";
}

const char* ArgumentText(OperationInfo::Argument argument) {
    switch (argument) {
        case OperationInfo::Argument::None:
            return "";
        case OperationInfo::Argument::Bool:
            return "bool";
        case OperationInfo::Argument::Int:
            return "int";
        case OperationInfo::Argument::Float:
            return "float";
        case OperationInfo::Argument::String:
            return "string";
    }
    return "";
}

/// The records and enumerations a section's fields use, gathered as the classes are written.
struct Used {
    // Keyed by name, so the tables come out sorted and a shape used by several fields is written
    // once per section. The pointers are not owned.
    std::map<std::string, const RecordShape*> records;
    std::map<std::string, const EnumShape*> enumerations;

    void Note(const FieldShape& shape) {
        if (shape.enumeration) enumerations.emplace(shape.enumeration()->name, shape.enumeration());
        if (shape.record) {
            const RecordShape* record = shape.record();
            // Descending only when the name is new keeps a record that contains itself, directly
            // or through another, from recursing without end.
            if (records.emplace(record->name, record).second) {
                for (const FieldRow& row : record->fields) Note(row.shape);
            }
        }
    }
};

void WriteFieldTable(std::ostringstream& out, const std::vector<FieldRow>& rows) {
    if (rows.empty()) {
        out << "No fields.\n\n";
        return;
    }
    out << "| Field | Type | Default | At least |\n|---|---|---|---|\n";
    for (const FieldRow& row : rows) {
        out << "| " << Code(row.name) << " | " << Cell(row.shape.type) << " | " << DefaultText(row.byDefault)
            << " | " << MinimumText(row.shape.minimum) << " |\n";
    }
    out << "\n";
}

void WriteClass(std::ostringstream& out, const ClassInfo& info, Used& used) {
    out << "### " << info.GetName() << "\n\n";
    if (!info.GetAbout().empty()) out << info.GetAbout() << "\n\n";
    std::vector<FieldRow> rows;
    std::vector<std::string> events;
    // Null for an abstract class, which then has no instance to save defaults from.
    std::unique_ptr<Component> byDefault = info.Create();
    SaveContext context;
    for (const auto& field : info.GetFields()) {
        FieldRow row{field->GetName(), field->Shape(), nullptr};
        // A list of records is left to the next branch, so its own default is shown and not a
        // pointer to the record's table.
        if (row.shape.record && !row.shape.type.starts_with("list of "))
            row.byDefault = "see " + row.shape.type;  // the record's own table has its defaults
        else if (byDefault)
            row.byDefault = field->Save(*byDefault, context);
        used.Note(row.shape);
        if (row.shape.sceneEvent) events.push_back(row.name);
        rows.push_back(std::move(row));
    }
    if (!byDefault) out << "Abstract: scene data uses the classes derived from it.\n\n";
    WriteFieldTable(out, rows);
    if (!events.empty()) {
        out << "Scene events:";
        for (size_t i = 0; i < events.size(); ++i) out << (i ? ", " : " ") << Code(events[i]);
        out << ".\n\n";
    }
    if (!info.GetOperations().empty()) {
        out << "Operations:";
        bool first = true;
        for (const OperationInfo& op : info.GetOperations()) {
            out << (first ? " " : ", ") << Code(op.name + "(" + ArgumentText(op.argument) + ")");
            first = false;
        }
        out << ".\n\n";
    }
}

}  // namespace

std::string WriteClassReference(const std::string& title, const std::string& preface,
                                const std::vector<ReferenceSection>& sections) {
    std::ostringstream out;
    out << "# " << title << "\n\n";
    if (!preface.empty()) out << preface << "\n\n";
    for (const ReferenceSection& section : sections) {
        out << "## " << section.title << "\n\n";
        if (!section.intro.empty()) out << section.intro << "\n\n";
        // Fresh for each section, so a record used in two sections has its table in both.
        Used used;
        for (const ClassInfo* info : section.classes) WriteClass(out, *info, used);
        for (const auto& [name, record] : used.records) {
            out << "### " << name << " (record)\n\n";
            if (!record->about.empty()) out << record->about << "\n\n";
            WriteFieldTable(out, record->fields);
        }
        for (const auto& [name, enumeration] : used.enumerations) {
            out << "### " << name << " (enumeration)\n\n";
            bool meanings = false;
            // One value with a meaning is enough for the third column; values without one then get
            // an empty cell there.
            for (const EnumValueShape& v : enumeration->values) meanings = meanings || !v.meaning.empty();
            if (enumeration->values.empty()) {
                out << "Written as numbers.\n\n";
                continue;
            }
            out << (meanings ? "| Name | Number | Meaning |\n|---|---|---|\n"
                             : "| Name | Number |\n|---|---|\n");
            for (const EnumValueShape& v : enumeration->values) {
                out << "| " << Code(v.name) << " | " << v.number;
                if (meanings) out << " | " << Cell(v.meaning);
                out << " |\n";
            }
            out << "\n";
        }
    }
    // The blocks end in a blank line; at the end of the text this is cut back to a single newline.
    std::string text = out.str();
    while (text.size() >= 2 && text.ends_with("\n\n")) text.pop_back();
    return text;
}

}  // namespace platform
