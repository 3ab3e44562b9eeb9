/*
 * Lists the parts that a source part refers to. The source's name is turned into that of its
 * relationship part, which is streamed through a handler that keeps each complete, non-external
 * entry, its target already resolved to a full part name. A missing relationship part gives an
 * empty list rather than an error.
 */
#include "relationships.h"

#include "part_limits.h"
#include "xml_stream.h"

namespace tabrovia::xlsx {

namespace {

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty name gives "_rels/.rels", the
// package's own.
std::string relationships_part_of(std::string_view part) {
    const auto slash = part.rfind('/');
    const auto folder = slash == std::string_view::npos ? std::string_view{} : part.substr(0, slash + 1);
    const auto file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

class relationships_handler : public xml_handler {
public:
    relationships_handler(std::string_view source, std::vector<relationship>& out)
        : source_(source), out_(out) {}

    void start(std::string_view name, const char** attributes) override {
        if (name != "Relationship") return;
        const char* mode = xml_attribute(attributes, "TargetMode");
        // An external target lies outside the archive and must not be resolved as a part name.
        if (mode && std::string_view(mode) == "External") return;
        const char* id = xml_attribute(attributes, "Id");
        const char* type = xml_attribute(attributes, "Type");
        const char* target = xml_attribute(attributes, "Target");
        // An entry lacking one of the three is dropped without failing the whole reading.
        if (!id || !type || !target) return;
        out_.push_back({id, type, resolve_part_name(source_, target)});
    }
    void end(std::string_view) override {}

private:
    std::string_view source_;
    std::vector<relationship>& out_;
};

}  // namespace

std::vector<relationship> read_relationships(const zip_archive& archive,
                                             std::string_view source_part) {
    std::vector<relationship> result;
    const std::string part = relationships_part_of(source_part);
    if (!archive.contains(part)) return result;
    relationships_handler handler(source_part, result);
    xml_stream(archive, part, part_limits::metadata, handler).run_to_end();
    return result;
}

bool relationship_is(const relationship& r, std::string_view kind) {
    const std::string_view type = r.type;
    // The size test keeps the index of the character before `kind` in range; the slash makes
    // `kind` match a whole last segment, not just the tail of a longer word.
    return type.size() > kind.size() && type.ends_with(kind) &&
           type[type.size() - kind.size() - 1] == '/';
}

std::string resolve_part_name(std::string_view source_part, std::string_view target) {
    std::string path;
    if (target.starts_with('/')) {
        target.remove_prefix(1);
    } else {
        const auto slash = source_part.rfind('/');
        if (slash != std::string_view::npos) path = source_part.substr(0, slash + 1);
    }
    // Walk the segments so that "../" climbs out of the source part's folder.
    while (!target.empty()) {
        const auto slash = target.find('/');
        const auto segment = target.substr(0, slash);
        target = slash == std::string_view::npos ? std::string_view{} : target.substr(slash + 1);
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            // From "xl/worksheets/" the trailing slash goes first, then all after the slash before
            // it, leaving "xl/". At the root the path stays empty.
            if (!path.empty()) path.pop_back();
            const auto up = path.rfind('/');
            path.erase(up == std::string::npos ? 0 : up + 1);
            continue;
        }
        path.append(segment);
        // Only a segment followed by a slash gets one, so the path is empty or ends in "/" before
        // each further segment.
        if (slash != std::string_view::npos) path.push_back('/');
    }
    return path;
}

}  // namespace tabrovia::xlsx
