#pragma once

// The look of a drawn frame held against the page rules, from the renderer's own records (the
// layout's boxes, looks and laid-out texts, and the fills the painter draws), not from pixels:
// texts that are cut or reach outside their element, texts below the floor of their role,
// texts with too little contrast against what is drawn behind them, elements outside the
// frame, visible texts drawn over each other, texts of which a panel drawn later hides a part,
// and captions of two controls side by side that touch or run together.

#include "platform/render/Renderer.h"

#include <string>
#include <vector>

namespace platform::render {

struct Look_Finding {
    enum class Kind { Cut, Small, Contrast, Outside, Overlap, Covered, Touch };
    Kind kind;
    std::wstring name;  // as Text_Overflow names it
    std::wstring text;
    std::string detail;
};

// What the frame breaks of the rules. Renders `root` first; `only`: the findings of that part of
// the tree (a page within the home page), read against everything drawn around it.
std::vector<Look_Finding> Look_Findings(Renderer& renderer, xaml::Element& root,
                                        const xaml::Element* only = nullptr);

// "contrast textBlock1 \"Channel Name\": 2.7:1 (#...) on #..." and the like.
std::string Describe(const Look_Finding& finding);

// WCAG's contrast ratio of two opaque colours, 1 to 21.
double Contrast_Ratio(xaml::Color a, xaml::Color b);

}  // namespace platform::render
