#include "boot_launcher/bsl/Ti_Txt_Image.h"

#include <string>

namespace launcher {
namespace {

bool Is_Hex_Digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

class Image_Text {
public:
    explicit Image_Text(std::string_view text) : text_(text) {}

    bool At_End() const { return pos_ >= text_.size(); }
    char Peek() const { return At_End() ? '\0' : text_[pos_]; }
    std::size_t Line() const { return line_; }

    bool Take(char c) {
        if (At_End() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    // A line end: "\n" or "\r\n".
    bool Take_Line_End() {
        std::size_t mark = pos_;
        Take('\r');
        if (!Take('\n')) {
            pos_ = mark;
            return false;
        }
        ++line_;
        return true;
    }
    bool Take_Hex_Byte(std::uint8_t& value) {
        if (pos_ + 2 > text_.size() || !Is_Hex_Digit(text_[pos_]) || !Is_Hex_Digit(text_[pos_ + 1]))
            return false;
        value =
            static_cast<std::uint8_t>((Hex_Digit_Value(text_[pos_]) << 4) | Hex_Digit_Value(text_[pos_ + 1]));
        pos_ += 2;
        return true;
    }
    // "@hhhh" and its line end.
    bool Take_Section_Line(std::uint16_t& address) {
        std::uint8_t high = 0;
        std::uint8_t low = 0;
        if (!Take('@') || !Take_Hex_Byte(high) || !Take_Hex_Byte(low) || !Take_Line_End()) return false;
        address = static_cast<std::uint16_t>((high << 8) | low);
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

// Data lines up to the next line that does not begin with a hex digit. At least one line, each
// of pairs with a space after every pair.
Image_Status Read_Data_Lines(Image_Text& text, std::vector<std::uint8_t>& out, std::size_t limit,
                             Image_Status too_large) {
    bool any_line = false;
    while (Is_Hex_Digit(text.Peek())) {
        do {
            std::uint8_t byte = 0;
            if (!text.Take_Hex_Byte(byte) || !text.Take(' ')) return Image_Status::Bad_Layout;
            if (out.size() == limit) return too_large;
            out.push_back(byte);
        } while (Is_Hex_Digit(text.Peek()));
        if (!text.Take_Line_End()) return Image_Status::Bad_Layout;
        any_line = true;
    }
    return any_line ? Image_Status::OK : Image_Status::Bad_Layout;
}

// The first section: its section line (the address is not used: the image is always programmed
// from 0x8000) and its data lines into `program`.
Image_Status Read_Image_Section(Image_Text& text, Image_Buffer& program) {
    std::uint16_t first_address = 0;
    if (!text.Take_Section_Line(first_address)) return Image_Status::Bad_Layout;
    return Read_Data_Lines(text, program, Image_Buffer_Size, Image_Status::Program_Too_Large);
}

}  // namespace

Image_Read_Result Read_TI_Txt_Image(std::string_view source) {
    Image_Read_Result result;
    Image_Text text(source);
    auto fail = [&](Image_Status status) {
        result.status = status;
        result.line = text.Line();
        result.image = {};
        return result;
    };

    Image_Status status = Read_Image_Section(text, result.image.program);
    if (status != Image_Status::OK) return fail(status);

    if (!text.Take_Section_Line(result.image.vector_address)) return fail(Image_Status::Bad_Layout);
    status = Read_Data_Lines(text, result.image.vectors, Max_Vector_Bytes, Image_Status::Vectors_Too_Large);
    if (status != Image_Status::OK) return fail(status);

    if (!text.Take('q')) return fail(Image_Status::Bad_Layout);
    if (!text.At_End() && (!text.Take_Line_End() || !text.At_End())) return fail(Image_Status::Bad_Layout);
    result.status = Image_Status::OK;
    return result;
}

namespace {
Image_Read_Result Failed_Read(Image_Status status) {
    Image_Read_Result result;
    result.status = status;
    return result;
}
}  // namespace

Image_Read_Result Read_TI_Txt_Image(std::FILE* file) {
    if (file == nullptr) return Failed_Read(Image_Status::Read_Error);
    std::string text;
    char chunk[4096];
    std::size_t got = 0;
    // An image is at most some 90 kB of text; anything far beyond that is not an image.
    constexpr std::size_t text_limit = 1u << 20;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
        if (text.size() > text_limit) return Failed_Read(Image_Status::Program_Too_Large);
    }
    if (std::ferror(file) != 0) return Failed_Read(Image_Status::Read_Error);
    return Read_TI_Txt_Image(text);
}

}  // namespace launcher
