#pragma once
// A view of the active worksheet of another workbook, as a range or an added column shows it:
// what the view does not change is passed through, and the view works out its own used range
// again after each activation.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../engines/workbook.h"

namespace tabrovia {

class workbook_view : public workbook {
public:
    explicit workbook_view(std::shared_ptr<workbook> book) : book_(std::move(book)) {}

    const std::vector<std::string>& worksheet_names() const override {
        return book_->worksheet_names();
    }
    void activate(int index) override {
        book_->activate(index);
        known_ = false;
    }
    void set_read_meter(read_meter* meter) override { book_->set_read_meter(meter); }
    std::vector<sheet_visibility> worksheet_visibility() const override {
        return book_->worksheet_visibility();
    }
    const sheet_layout& layout() override { return book_->layout(); }
    const std::string& path() const override { return book_->path(); }

protected:
    // Called by used(): what it worked out holds until the next activation.
    void used_known() { known_ = true; }
    // Cells are asked for after the used range in every reader; this covers one that does not.
    void ensure_used() {
        if (!known_) used();
    }

    std::shared_ptr<workbook> book_;

private:
    bool known_ = false;
};

}  // namespace tabrovia
