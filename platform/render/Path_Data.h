#pragma once

// The geometry of Path elements in the markup's path language ("M 0,0 L 10,10 Z", with
// H V C S Q T A and their relative lower-case forms, and F0 / F1 for the fill rule), made into
// straight and cubic pieces.

#include "platform/render/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::render {

struct Path_Piece {
    enum class Kind : unsigned char { Move, Line, Cubic, Close } kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;  // control points (Cubic) and end
};

struct Path_Geometry {
    std::vector<Path_Piece> pieces;
    bool nonzero = false;  // F1; F0 (even-odd) is the default
    Rect bounds;           // of every point, control points included
};

// False with a message for text that is not path data; the pieces read so far are kept, as the
// device draws a path up to its first error.
bool Parse_Path_Data(std::wstring_view data, Path_Geometry& out, std::string& error);

}  // namespace platform::render
