#pragma once
// The headers whose field names the name rule changed beyond case and spaces ("Größe (cm)"
// -> gre_cm), told in one notice beside the fields: a renamed column is otherwise found only
// in the table.

#include <cstddef>
#include <string>
#include <vector>

namespace tabrovia {

class renamed_headers {
public:
    // Headers are named in this many pairs at most; the rest are counted.
    static constexpr std::size_t named_at_most = 10;

    // Header `header` (as the cell shows it) named its field `name`.
    void add(const std::string& header, const std::string& name);

    // '3 headers renamed: "Größe (cm)" -> gre_cm, ...'; empty when none was.
    std::string notice() const;

private:
    std::vector<std::pair<std::string, std::string>> named_;
    std::size_t count_ = 0;
};

}  // namespace tabrovia
