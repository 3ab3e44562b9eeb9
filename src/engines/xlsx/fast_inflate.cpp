/*
 * Inflates with ISA-L what deflate_check lets through; built without ISA-L, the same methods
 * refuse all data. A caller gives input when needs_input() says so, then calls inflate() until it
 * ends or refuses.
 */
#include "fast_inflate.h"

#ifdef TABROVIA_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#else
// Completes the type the header only declares, which unique_ptr needs to destroy it.
struct inflate_state {};
#endif

#include <limits>

namespace tabrovia::xlsx {

#ifdef TABROVIA_HAVE_ISAL

bool fast_inflate::available() { return true; }

fast_inflate::fast_inflate() : state_(std::make_unique<inflate_state>()) {
    isal_inflate_init(state_.get());
    // Raw deflate as zip stores it, with gzip's CRC-32 of the output kept on the way.
    state_->crc_flag = ISAL_GZIP_NO_HDR;
}

fast_inflate::~fast_inflate() = default;

bool fast_inflate::needs_input() const { return state_->avail_in == 0; }

void fast_inflate::input(const unsigned char* data, std::size_t size, bool last) {
    const std::span<const std::uint8_t> checked = check_.pass(data, size, last);
    // ISA-L reads straight from check_'s buffer, which the next pass() shifts, so new input may
    // come only once avail_in is 0. The span may be empty while the check waits for more bytes.
    state_->next_in = const_cast<std::uint8_t*>(checked.data());
    state_->avail_in = static_cast<std::uint32_t>(checked.size());
}

fast_inflate::state fast_inflate::inflate(char* out, std::size_t size, std::size_t& written) {
    // input() returns nothing, so a refusal by the check is reported here.
    if (check_.refused()) {
        written = 0;
        return state::refused;
    }
    // avail_out has 32 bits; size itself is cut, as written is counted from it below.
    if (size > std::numeric_limits<std::uint32_t>::max()) size = std::numeric_limits<std::uint32_t>::max();
    state_->next_out = reinterpret_cast<std::uint8_t*>(out);
    state_->avail_out = static_cast<std::uint32_t>(size);
    const int result = isal_inflate(state_.get());
    written = size - state_->avail_out;
    if (result < 0) return state::refused;
    return state_->block_state == ISAL_BLOCK_FINISH ? state::ended : state::going;
}

std::uint32_t fast_inflate::crc() const { return state_->crc; }

#else

bool fast_inflate::available() { return false; }
fast_inflate::fast_inflate() = default;
fast_inflate::~fast_inflate() = default;
bool fast_inflate::needs_input() const { return true; }
void fast_inflate::input(const unsigned char*, std::size_t, bool) {}
fast_inflate::state fast_inflate::inflate(char*, std::size_t, std::size_t& written) {
    written = 0;
    return state::refused;
}
std::uint32_t fast_inflate::crc() const { return 0; }

#endif

}  // namespace tabrovia::xlsx
