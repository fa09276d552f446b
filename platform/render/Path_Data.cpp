/*
 * Turns a path string of letters and numbers into a list of move, line, cubic and close pieces
 * with absolute coordinates, plus a bounding box. The parsing loop pulls commands and operands
 * from the reader and passes them to the builder, which appends each piece to the caller's
 * geometry and tracks the current point. Relative commands, quadratics and arcs are resolved on
 * the way, so the result holds none of them. Parsing stops at the first error, leaving the pieces
 * built so far in the output.
 */
#include "platform/render/Path_Data.h"

#include <cmath>
#include <cwctype>
#include <numbers>

namespace platform::render {

namespace {

// Cursor over the text. It holds only a view, so the characters must outlive it.
class Reader {
public:
    explicit Reader(std::wstring_view text) : text_(text) {}

    // Commas count as blanks, so "1,2", "1 2" and "1,,2" read alike.
    void Skip() {
        while (pos_ < text_.size() && (std::iswspace(text_[pos_]) || text_[pos_] == L',')) ++pos_;
    }
    bool At_End() {
        Skip();
        return pos_ >= text_.size();
    }
    // Looks only at the first character: a lone "-" passes here and then fails in Number.
    bool Next_Is_Number() {
        Skip();
        if (pos_ >= text_.size()) return false;
        const wchar_t c = text_[pos_];
        return std::iswdigit(c) || c == L'-' || c == L'+' || c == L'.';
    }
    wchar_t Command() {
        Skip();
        return pos_ < text_.size() ? text_[pos_++] : 0;
    }
    // Takes the longest numeral from the cursor, so numbers may touch: "1.5.5" gives 1.5 and .5,
    // and "10-5" gives 10 and -5. Without a digit it fails and leaves the cursor before the sign
    // or dot.
    bool Number(double& out) {
        Skip();
        std::size_t end = pos_;
        if (end < text_.size() && (text_[end] == L'-' || text_[end] == L'+')) ++end;
        bool dot = false, digits = false;
        while (end < text_.size()) {
            const wchar_t c = text_[end];
            if (std::iswdigit(c))
                digits = true;
            else if (c == L'.' && !dot)
                dot = true;
            else
                break;
            ++end;
        }
        // The exponent is taken only if a digit follows it; otherwise the "e" stays in the text
        // for the next read.
        if (digits && end < text_.size() && (text_[end] == L'e' || text_[end] == L'E')) {
            std::size_t e = end + 1;
            if (e < text_.size() && (text_[e] == L'-' || text_[e] == L'+')) ++e;
            if (e < text_.size() && std::iswdigit(text_[e])) {
                end = e;
                while (end < text_.size() && std::iswdigit(text_[end])) ++end;
            }
        }
        if (!digits) return false;
        // The view has no terminator, which wcstod needs. Copying just the scanned part also keeps
        // wcstod from reading further than the scan did.
        const std::wstring number(text_.substr(pos_, end - pos_));
        out = std::wcstod(number.c_str(), nullptr);
        pos_ = end;
        // An overflowing numeral such as 1e999 becomes infinite and is refused, though the cursor
        // has already passed it.
        return std::isfinite(out);
    }
    // A flag of an arc: "0" or "1", which may stand without a separator.
    bool Flag(bool& out) {
        // Takes a single character, so "0110" reads as flag 0, flag 1 and then the number 10.
        Skip();
        if (pos_ < text_.size() && (text_[pos_] == L'0' || text_[pos_] == L'1')) {
            out = text_[pos_++] == L'1';
            return true;
        }
        return false;
    }

private:
    std::wstring_view text_;
    std::size_t pos_ = 0;
};

// Appends pieces to the geometry it refers to, which must outlive it, and keeps the current point,
// the subpath start and the last control points between calls.
class Builder {
public:
    explicit Builder(Path_Geometry& out) : out_(out) {}

    void Move(double x, double y) {
        Add({Path_Piece::Kind::Move, 0, 0, 0, 0, x, y});
        start_x_ = cx_ = x;
        start_y_ = cy_ = y;
        last_control_ = false;
    }
    void Line(double x, double y) {
        Add({Path_Piece::Kind::Line, 0, 0, 0, 0, x, y});
        cx_ = x;
        cy_ = y;
        last_control_ = false;
    }
    void Cubic(double x1, double y1, double x2, double y2, double x, double y) {
        Add({Path_Piece::Kind::Cubic, x1, y1, x2, y2, x, y});
        control_x_ = x2;
        control_y_ = y2;
        cx_ = x;
        cy_ = y;
        last_control_ = true;
    }
    // Raises the curve to a cubic by putting each control point two thirds of the way from an end
    // to the quadratic one. From (0,0) by (3,3) to (6,0) the controls are (2,2) and (4,2).
    void Quadratic(double qx, double qy, double x, double y) {
        Cubic(cx_ + 2.0 / 3 * (qx - cx_), cy_ + 2.0 / 3 * (qy - cy_), x + 2.0 / 3 * (qx - x),
              y + 2.0 / 3 * (qy - y), x, y);
        quad_x_ = qx;
        quad_y_ = qy;
    }
    void Close() {
        Add({Path_Piece::Kind::Close, 0, 0, 0, 0, start_x_, start_y_});
        // The current point returns to the subpath start, so a relative command after the close
        // counts from there.
        cx_ = start_x_;
        cy_ = start_y_;
        last_control_ = false;
    }
    // An elliptical arc from the current point, made of cubic pieces of at most a quarter turn.
    void Arc(double rx, double ry, double rotation_deg, bool large, bool sweep, double x, double y) {
        const double x0 = cx_, y0 = cy_;
        rx = std::abs(rx);
        ry = std::abs(ry);
        // These cases would divide by zero below or leave the ellipse undetermined, so a line
        // stands in.
        if (rx == 0 || ry == 0 || (x0 == x && y0 == y)) {
            Line(x, y);
            return;
        }
        const double phi = rotation_deg * std::numbers::pi / 180;
        const double cp = std::cos(phi), sp = std::sin(phi);
        const double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
        const double x1p = cp * dx + sp * dy, y1p = -sp * dx + cp * dy;
        const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
        // Radii too small to span both ends grow in proportion until they just do. From (0,0) to
        // (10,0) with radii 1, lambda is 25 and both radii become 5.
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
        const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
        // Rounding can push the quotient slightly below zero when the ends lie a full diameter
        // apart; the clamp keeps the root from becoming NaN.
        double k = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
        // Two ellipses fit the ends, and the sign picks the centre. From (0,0) to (1,1) with
        // radius 1, large off and sweep on give centre (0,1); equal flags give (1,0).
        if (large == sweep) k = -k;
        const double cxp = k * rx * y1p / ry, cyp = -k * ry * x1p / rx;
        const double ecx = cp * cxp - sp * cyp + (x0 + x) / 2;
        const double ecy = sp * cxp + cp * cyp + (y0 + y) / 2;
        const auto angle = [](double ux, double uy, double vx, double vy) {
            return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        };
        const double theta = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
        double delta = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
        // atan2 yields at most half a turn either way; a full turn is added or removed so that the
        // sign follows the sweep flag. With sweep set, -90 degrees becomes 270.
        if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
        if (sweep && delta < 0) delta += 2 * std::numbers::pi;
        // The small allowance stops rounding from adding a piece: a half turn stays at two.
        const int segments = static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9));
        const double step = delta / std::max(1, segments);
        // Tangent length for a cubic that approximates the arc of one step, about 0.552 for a
        // quarter turn.
        const double t = 4.0 / 3 * std::tan(step / 4);
        double a = theta;
        const auto point = [&](double angle_, double& px, double& py, double& tx, double& ty) {
            const double ca = std::cos(angle_), sa = std::sin(angle_);
            px = ecx + rx * ca * cp - ry * sa * sp;
            py = ecy + rx * ca * sp + ry * sa * cp;
            tx = -rx * sa * cp - ry * ca * sp;
            ty = -rx * sa * sp + ry * ca * cp;
        };
        for (int i = 0; i < std::max(1, segments); ++i) {
            double p1x, p1y, t1x, t1y, p2x, p2y, t2x, t2y;
            point(a, p1x, p1y, t1x, t1y);
            point(a + step, p2x, p2y, t2x, t2y);
            const bool last = i == std::max(1, segments) - 1;
            // The last piece ends on the requested point itself, so rounding does not carry into
            // later commands.
            Cubic(p1x + t * t1x, p1y + t * t1y, p2x - t * t2x, p2y - t * t2y, last ? x : p2x, last ? y : p2y);
            a += step;
        }
        // Cubic has set this flag; clearing it makes a following S or T start from the current
        // point.
        last_control_ = false;
    }

    double X() const { return cx_; }
    double Y() const { return cy_; }
    // The reflection of the previous control point, for S (cubic) and T (quadratic).
    void Reflected(double& x, double& y, bool quadratic) const {
        if (!last_control_) {
            x = cx_;
            y = cy_;
            return;
        }
        x = 2 * cx_ - (quadratic ? quad_x_ : control_x_);
        y = 2 * cy_ - (quadratic ? quad_y_ : control_y_);
    }

private:
    void Add(const Path_Piece& piece) {
        out_.pieces.push_back(piece);
        Include(piece.x, piece.y);
        if (piece.kind == Path_Piece::Kind::Cubic) {
            Include(piece.x1, piece.y1);
            Include(piece.x2, piece.y2);
        }
    }
    // Control points are included too, so the box encloses each curve but may be larger than it.
    // The first point seeds the limits, otherwise the box would always stretch to the origin.
    void Include(double x, double y) {
        if (!any_) {
            min_x_ = max_x_ = x;
            min_y_ = max_y_ = y;
            any_ = true;
        }
        min_x_ = std::min(min_x_, x);
        min_y_ = std::min(min_y_, y);
        max_x_ = std::max(max_x_, x);
        max_y_ = std::max(max_y_, y);
        out_.bounds = Rect{min_x_, min_y_, max_x_ - min_x_, max_y_ - min_y_};
    }

    Path_Geometry& out_;
    double cx_ = 0, cy_ = 0, start_x_ = 0, start_y_ = 0;
    double control_x_ = 0, control_y_ = 0, quad_x_ = 0, quad_y_ = 0;
    bool last_control_ = false;
    bool any_ = false;
    double min_x_ = 0, min_y_ = 0, max_x_ = 0, max_y_ = 0;
};

}  // namespace

// Returns false with a message in error, which is left untouched on success. Empty or blank data
// succeeds with no pieces.
bool Parse_Path_Data(std::wstring_view data, Path_Geometry& out, std::string& error) {
    out = Path_Geometry{};
    Reader in(data);
    Builder path(out);
    wchar_t command = 0;
    const auto fail = [&](const char* what) {
        error = what;
        return false;
    };
    while (!in.At_End()) {
        // A number in command position repeats the previous command, so "L1 1 2 2" draws two
        // lines.
        if (!in.Next_Is_Number()) {
            command = in.Command();
        } else if (command == 0 || command == L'Z' || command == L'z') {
            return fail("a number where a command was expected");
        } else if (command == L'M') {
            command = L'L';  // further pairs after a move are lines
        } else if (command == L'm') {
            command = L'l';
        }
        const bool relative = std::iswlower(command);
        // Taken once per command, before any piece is added, so all points of a relative curve
        // count from its start.
        const double ox = relative ? path.X() : 0, oy = relative ? path.Y() : 0;
        double n[7] = {};
        const auto read = [&](int count) {
            for (int i = 0; i < count; ++i) {
                if (!in.Number(n[i])) return false;
            }
            return true;
        };
        switch (std::towupper(command)) {
            case L'F': {
                double rule = 0;
                if (!in.Number(rule)) return fail("F must be followed by 0 or 1");
                out.nonzero = rule != 0;
                // Clears the command so that a further number is an error instead of a second
                // rule.
                command = 0;
                break;
            }
            case L'M':
                if (!read(2)) return fail("M needs a point");
                path.Move(ox + n[0], oy + n[1]);
                break;
            case L'L':
                if (!read(2)) return fail("L needs a point");
                path.Line(ox + n[0], oy + n[1]);
                break;
            case L'H':
                if (!read(1)) return fail("H needs a number");
                path.Line(ox + n[0], path.Y());
                break;
            case L'V':
                if (!read(1)) return fail("V needs a number");
                path.Line(path.X(), oy + n[0]);
                break;
            case L'C':
                if (!read(6)) return fail("C needs three points");
                path.Cubic(ox + n[0], oy + n[1], ox + n[2], oy + n[3], ox + n[4], oy + n[5]);
                break;
            case L'S': {
                if (!read(4)) return fail("S needs two points");
                double rx, ry;
                path.Reflected(rx, ry, false);
                path.Cubic(rx, ry, ox + n[0], oy + n[1], ox + n[2], oy + n[3]);
                break;
            }
            case L'Q':
                if (!read(4)) return fail("Q needs two points");
                path.Quadratic(ox + n[0], oy + n[1], ox + n[2], oy + n[3]);
                break;
            case L'T': {
                if (!read(2)) return fail("T needs a point");
                double rx, ry;
                path.Reflected(rx, ry, true);
                path.Quadratic(rx, ry, ox + n[0], oy + n[1]);
                break;
            }
            case L'A': {
                bool large = false, sweep = false;
                if (!in.Number(n[0]) || !in.Number(n[1]) || !in.Number(n[2]) || !in.Flag(large) ||
                    !in.Flag(sweep) || !in.Number(n[3]) || !in.Number(n[4])) {
                    return fail("A needs radii, rotation, two flags and a point");
                }
                path.Arc(n[0], n[1], n[2], large, sweep, ox + n[3], oy + n[4]);
                break;
            }
            case L'Z': path.Close(); break;
            default: return fail("unknown path command");
        }
    }
    return true;
}

}  // namespace platform::render
