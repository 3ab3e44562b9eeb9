#include "local_infile.h"

#include <errmsg.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "mysql_connection.h"

namespace tabrovia {

namespace {

int infile_init(void** info, const char* filename, void* userdata) {
    auto* slot = static_cast<local_infile_slot*>(userdata);
    *info = slot;
    if (slot->serving && slot->serving->name == filename) return 0;
    slot->refusal = "The server asked for the local file \"" + std::string(filename) +
                    "\", which this run did not offer; nothing of it was read or sent";
    return 1;
}

int infile_read(void* info, char* buffer, unsigned int size) {
    auto* slot = static_cast<local_infile_slot*>(info);
    try {
        return static_cast<int>(slot->serving->read(buffer, std::min(size, 1u << 30)));
    } catch (...) {
        slot->failure = std::current_exception();
        slot->refusal = "the rows ended early";
        return -1;
    }
}

void infile_end(void*) {}

int infile_error(void* info, char* message, unsigned int size) {
    const auto* slot = static_cast<const local_infile_slot*>(info);
    const std::string text = slot ? slot->refusal : "LOAD DATA LOCAL refused";
    const std::size_t n = size == 0 ? 0 : std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(message, text.data(), n);
    if (size != 0) message[n] = '\0';
    return CR_UNKNOWN_ERROR;
}

}  // namespace

void install_local_infile_handler(mysql_client c, local_infile_slot& slot) {
    c.api.set_local_infile_handler(c.m, infile_init, infile_read, infile_end, infile_error, &slot);
}

load_outcome load_local(mysql_client c, local_infile_slot& slot, std::string_view statement,
                        local_rows& rows) {
    slot.serving = &rows;
    slot.refusal.clear();
    slot.failure = nullptr;
    struct served {
        local_infile_slot& slot;
        ~served() { slot.serving = nullptr; }
    } until_done{slot};
    const int failed = c.api.real_query(c.m, statement.data(), statement.size());
    if (slot.failure) std::rethrow_exception(std::exchange(slot.failure, nullptr));
    if (failed != 0) fail_on(c);
    load_outcome outcome;
    outcome.rows = c.api.affected_rows(c.m);
    outcome.warnings = c.api.warning_count(c.m);
    return outcome;
}

}  // namespace tabrovia
