#include "ole2_container.h"

#include <memory>

#include <strings.h>

#include "biff_records.h"
#include "gsf_library.h"
#include "library_diagnostics.h"

namespace tabrovia::xls {
namespace {

struct gobject_release {
    const gsf_library* gsf;
    void operator()(void* object) const { gsf->object_unref(object); }
};
template <typename T>
using gobject_ptr = std::unique_ptr<T, gobject_release>;

struct gerror_release {
    const gsf_library* gsf;
    void operator()(GError* error) const { gsf->error_free(error); }
};

[[noreturn]] void fail(const gsf_library& gsf, const char* what, GError* error) {
    const std::unique_ptr<GError, gerror_release> owned(error, {&gsf});
    std::string message = what;
    if (error && error->message) message += std::string(": ") + error->message;
    throw biff_error(message);
}

// The index of the root's child named `name`, compared without regard to case as Excel does;
// -1 when there is none.
int find_child(const gsf_library& gsf, GsfInfile* ole, const char* name) {
    const int children = gsf.infile_num_children(ole);
    for (int i = 0; i < children; ++i) {
        const char* child = gsf.infile_name_by_index(ole, i);
        if (child && strcasecmp(child, name) == 0) return i;
    }
    return -1;
}

stream_bytes read_stream(const gsf_library& gsf, GsfInput* file, gsf_off_t file_size) {
    // Declared first, so that it also keeps what libgsf says while the objects below are
    // released.
    const library_diagnostics diagnostics(gsf);
    GError* error = nullptr;
    const gobject_ptr<GsfInfile> ole(gsf.infile_msole_new(file, &error), {&gsf});
    if (!ole) fail(gsf, "it is not a readable compound file", error);

    for (const char* name : {"EncryptedPackage", "EncryptionInfo"}) {
        if (find_child(gsf, ole.get(), name) >= 0)
            throw password_protected_error();
    }
    int index = find_child(gsf, ole.get(), "Workbook");
    if (index < 0) index = find_child(gsf, ole.get(), "Book");
    const gobject_ptr<GsfInput> stream(
        index < 0 ? nullptr : gsf.infile_child_by_index(ole.get(), index), {&gsf});
    if (!stream) {
        // libgsf drops a directory entry whose stream would run past the end of the file, so a
        // workbook cut short looks like a compound file without one.
        throw biff_error("it holds no readable workbook stream: the compound file is cut short "
                         "or damaged, or holds no Excel workbook" + diagnostics.told());
    }
    const gsf_off_t size = gsf.input_size(stream.get());
    // A stream lies inside its file; a larger size is a damaged directory entry, and would
    // have us allocate what the file claims.
    if (size < 0 || size > file_size)
        throw biff_error("the compound file's directory gives the workbook stream a size "
                         "larger than the file" + diagnostics.told());
    stream_bytes bytes(static_cast<std::size_t>(size));
    if (size > 0 && !gsf.input_read(stream.get(), bytes.size(), bytes.data()))
        throw biff_error("the compound file is damaged or cut short: its workbook stream "
                         "cannot be read whole" + diagnostics.told());
    return bytes;
}

}  // namespace

stream_bytes read_workbook_stream(const std::string& path) {
    const gsf_library gsf;
    GError* error = nullptr;
    const gobject_ptr<GsfInput> file(gsf.input_stdio_new(path.c_str(), &error), {&gsf});
    if (!file) fail(gsf, "it cannot be opened", error);
    return read_stream(gsf, file.get(), gsf.input_size(file.get()));
}

stream_bytes read_workbook_stream(std::span<const std::uint8_t> bytes) {
    const gsf_library gsf;
    const gobject_ptr<GsfInput> file(
        gsf.input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE), {&gsf});
    return read_stream(gsf, file.get(), static_cast<gsf_off_t>(bytes.size()));
}

}  // namespace tabrovia::xls
