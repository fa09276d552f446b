/*
 * Turns markup text into a tree of elements under a UserControl, or into a resource dictionary.
 * Parse_Document reads the XML; then Build makes an element per node, Apply_Attributes sets its
 * properties and Build_Children recurses into its content. A Context travels along with the page's
 * resources, the control that takes names and visual states, and the values that must wait for the
 * finished tree. Errors in the tree are thrown by Context::Fail and caught at the Markup_Loader
 * entry points and in Markup_Template. The UserControl and Application methods read the files,
 * keep the error text and return an HRESULT.
 */
#include "platform/xaml/Markup_Loader.h"

#include "platform/xaml/Application.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace platform::xaml {

namespace {

// Thrown inside the loader only; Load_Control and Load_Dictionary turn it into their result.
struct Load_Failure {
    // Complete as shown to the user: the source, the line when it is known, then the cause.
    std::string message;
};

// Attributes that carry no property: namespaces, the class name, designer hints.
bool Is_Ignored_Attribute(std::string_view name) {
    // The prefixes are compared with their colon, so a property whose name merely begins with d or
    // mc is not skipped. Parse_Resources reads x:Key by itself.
    return name == "x:Class" || name == "x:Key" || name == "xmlns" || name.starts_with("xmlns:") ||
           name.starts_with("d:") || name.starts_with("mc:");
}

// Tries each enum value from 0 up to UserControl, so a kind added after UserControl would not be
// found by its tag.
std::optional<Element_Kind> Find_Kind(std::string_view tag) {
    for (int k = 0; k <= static_cast<int>(Element_Kind::UserControl); ++k) {
        const auto kind = static_cast<Element_Kind>(k);
        if (Kind_Name(kind) == tag) return kind;
    }
    return std::nullopt;
}

// The casts matter for UTF-8 text: std::isspace is undefined for a negative char, which bytes
// above 127 become where char is signed.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// "{Word rest}" -> ("Word", "rest"); false when the text is not a markup extension.
bool Split_Extension(std::string_view text, std::string_view& word, std::string_view& rest) {
    text = Trim(text);
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') return false;
    text = Trim(text.substr(1, text.size() - 2));
    // Only the first blank splits: "{Binding Path=Name, Mode=TwoWay}" gives the word Binding and
    // the rest "Path=Name, Mode=TwoWay". Without a blank the rest is set to empty explicitly, as
    // substr(npos) would throw.
    const auto blank = text.find_first_of(" \t");
    word = text.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view{} : Trim(text.substr(blank));
    return true;
}

struct Binding_Form {
    std::string path;
    bool two_way = false;
};

bool Parse_Binding(std::string_view rest, Binding_Form& out) {
    // "Path", "Path=Name", "Mode=TwoWay" separated by commas, the first may be the bare path.
    std::size_t start = 0;
    bool first = true;
    // The comparison includes the end so that an empty last part is seen. "Name," has size 5, so a
    // second round starts at 5, finds an empty part and refuses the text. For "Name", of size 4,
    // start becomes 5 and the loop ends. An empty rest is refused in the first round.
    while (start <= rest.size()) {
        auto comma = rest.find(',', start);
        if (comma == std::string_view::npos) comma = rest.size();
        const std::string_view part = Trim(rest.substr(start, comma - start));
        const auto eq = part.find('=');
        if (eq == std::string_view::npos) {
            if (!first || part.empty()) return false;
            out.path = std::string(part);
        } else {
            const auto key = Trim(part.substr(0, eq));
            const auto value = Trim(part.substr(eq + 1));
            if (key == "Path")
                out.path = std::string(value);
            else if (key == "Mode") {
                if (value == "TwoWay")
                    out.two_way = true;
                else if (value != "OneWay")
                    return false;
            } else {
                return false;
            }
        }
        first = false;
        start = comma + 1;
    }
    return !out.path.empty();
}

struct Context;

// An item template: a copy of the markup under DataTemplate, made into elements per row.
class Markup_Template : public Data_Template {
public:
    Markup_Template(pugi::xml_node node, std::shared_ptr<Resource_Dictionary> local, std::string source)
        : local_(std::move(local)), source_(std::move(source)) {
        // The document that node belongs to ends with the load, while rows can be added long
        // after, so the template needs its own copy.
        document_.append_copy(node);
        // Prefix declarations of the page stay in force for the copy.
        for (pugi::xml_node n = node.parent(); n; n = n.parent()) {
            for (pugi::xml_attribute a : n.attributes()) {
                const std::string_view name = a.name();
                // The walk goes outward, so the nearest declaration of a prefix is copied first
                // and an outer one of the same name is passed over, as XML scoping asks. Build
                // looks for prefixes on the ancestors of a node, and the copy has lost the page's
                // ancestors.
                if (name.starts_with("xmlns") && !document_.first_child().attribute(a.name())) {
                    document_.first_child().append_attribute(a.name()) = a.value();
                }
            }
        }
    }
    std::shared_ptr<Element> Instantiate() const override;

private:
    pugi::xml_document document_;
    // Shared with the page's Context, so a resource key in the template resolves to the same
    // brushes, styles and texts as on the page.
    std::shared_ptr<Resource_Dictionary> local_;
    std::string source_;
};

struct Deferred {
    std::shared_ptr<Element> element;
    Property property;
    Property_Value value;
};

struct Context {
    UserControl* control = nullptr;  // null inside a template: no names, no states
    // One dictionary serves the whole page. Each Resources element adds to it at whatever depth it
    // stands, so a key is visible to all that follows in the document, but not to what comes
    // before.
    std::shared_ptr<Resource_Dictionary> local = std::make_shared<Resource_Dictionary>();
    std::string source;
    std::string_view text;  // for line numbers; empty when unknown
    // Filled by Apply_Attributes, then applied in that order by Load_Control or Instantiate after
    // Build is through. The trial build of a template drops its list unused.
    std::vector<Deferred> deferred;

    [[noreturn]] void Fail(pugi::xml_node node, const std::string& message) const {
        std::string where = source;
        if (!text.empty() && node) {
            const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, node.offset_debug()));
            const auto line =
                1 + std::count(text.begin(),
                               text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size())),
                               '\n');
            where += ":" + std::to_string(line);
        }
        throw Load_Failure{where + ": " + message};
    }

    // May be null. The lookups below then end at the page's own dictionary.
    const Application* App() const { return Application::Current(); }

    std::shared_ptr<Solid_Color_Brush> Find_Brush(std::wstring_view key) const {
        // The page's entry comes before the application's, so a page can override a shared
        // resource by reusing its key. Find_Style and Find_Text keep the same order.
        if (auto b = local->Find_Brush(key)) return b;
        return App() ? App()->Resources().Find_Brush(key) : nullptr;
    }
    std::shared_ptr<const Style> Find_Style(std::wstring_view key) const {
        if (auto s = local->Find_Style(key)) return s;
        return App() ? App()->Resources().Find_Style(key) : nullptr;
    }
    const std::wstring* Find_Text(std::wstring_view key) const {
        if (auto t = local->Find_Text(key)) return t;
        return App() ? App()->Resources().Find_Text(key) : nullptr;
    }
};

// A value given as text for the property: a resource reference or a literal.
Property_Value Parse_Attribute_Value(Context& ctx, pugi::xml_node node, Property property,
                                     std::string_view text) {
    std::string_view word, rest;
    if (Split_Extension(text, word, rest)) {
        if (word != "StaticResource")
            ctx.Fail(node, "unsupported markup extension \"" + std::string(text) + "\"");
        const std::wstring key = Widen(rest);
        const Value_Type type = Info(property).type;
        // References are resolved for brush and text properties alone. For a property of another
        // type both branches are passed by and the error below is raised, whatever the key. Fail
        // does not return, so a value is parsed as a literal only when it is no extension.
        if (type == Value_Type::Brush) {
            if (auto brush = ctx.Find_Brush(key)) return brush;
        } else if (type == Value_Type::Text) {
            if (const std::wstring* t = ctx.Find_Text(key)) return *t;
        }
        ctx.Fail(node, "no resource \"" + std::string(rest) + "\" for " + std::string(Info(property).name));
    }
    Property_Value value;
    std::string error;
    if (!Parse_Value(property, text, value, error)) ctx.Fail(node, error);
    return value;
}

void Parse_Resources(Context& ctx, pugi::xml_node owner, Resource_Dictionary& out);
std::shared_ptr<Element> Build(Context& ctx, pugi::xml_node node,
                               const std::function<void(const std::shared_ptr<Element>&)>& attach);

// Copies the setters onto the element at load time and records the key; the element does not
// follow the style afterwards. Setters for properties the element lacks are skipped, so one style
// can serve several kinds of element.
void Apply_Style(Context& ctx, pugi::xml_node node, Element& element, std::string_view text) {
    std::string_view word, rest;
    if (!Split_Extension(text, word, rest) || word != "StaticResource") {
        ctx.Fail(node, "Style must be \"{StaticResource Key}\"");
    }
    const auto style = ctx.Find_Style(Widen(rest));
    if (!style) ctx.Fail(node, "no style \"" + std::string(rest) + "\"");
    for (const auto& [property, value] : style->setters) {
        if (element.Applies(property)) element.Set_Property(property, value);
    }
    element.Set_Property(Property::Style, Widen(rest));
}

void Apply_Attributes(Context& ctx, pugi::xml_node node, const std::shared_ptr<Element>& element) {
    // The style is applied first wherever it stands among the attributes, so that a property
    // written on the element itself overrides the style's setter.
    if (pugi::xml_attribute style = node.attribute("Style")) {
        Apply_Style(ctx, node, *element, style.value());
    }
    // Limits first, so that a Value given beside them is kept within the right range.
    std::vector<pugi::xml_attribute> attributes;
    for (pugi::xml_attribute a : node.attributes()) attributes.push_back(a);
    // Value 150 written ahead of Maximum 200 is thus set after it. The stable form keeps all other
    // attributes in their written order.
    std::stable_partition(attributes.begin(), attributes.end(), [](pugi::xml_attribute a) {
        return std::string_view(a.name()) == "Minimum" || std::string_view(a.name()) == "Maximum";
    });
    for (pugi::xml_attribute a : attributes) {
        const std::string_view name = a.name();
        if (Is_Ignored_Attribute(name) || name == "Style") continue;
        // In a template the name is set but not registered: every row makes an element of the same
        // name, and the second would count as a duplicate.
        if (name == "x:Name" || name == "Name") {
            element->Set_Name(Widen(a.value()));
            // The root's own name belongs to the scope of whoever holds the control.
            if (ctx.control && element.get() != ctx.control &&
                !ctx.control->Register_Name(element->Get_Name(), element)) {
                ctx.Fail(node, "the name \"" + std::string(a.value()) + "\" is used twice");
            }
            continue;
        }
        const auto property = Find_Property(name);
        if (!property) ctx.Fail(node, "unknown property \"" + std::string(name) + "\"");
        // Stricter than a style setter, which is skipped in this case: an attribute written on the
        // element itself has to fit it.
        if (!element->Applies(*property)) {
            ctx.Fail(node,
                     std::string(name) + " does not apply to " + std::string(Kind_Name(element->Kind())));
        }
        std::string_view word, rest;
        // Bindings are taken out before Parse_Attribute_Value, which refuses extensions other than
        // StaticResource. They carry a path and no value that could be parsed now.
        if (Split_Extension(a.value(), word, rest) && word == "Binding") {
            Binding_Form form;
            if (!Parse_Binding(rest, form)) ctx.Fail(node, "bad binding \"" + std::string(a.value()) + "\"");
            element->Add_Binding(*property, Widen(form.path), form.two_way);
            continue;
        }
        Property_Value value = Parse_Attribute_Value(ctx, node, *property, a.value());
        if (*property == Property::SelectedIndex || *property == Property::IsChecked) {
            // Applied once the whole tree stands: the items, or the radio group, exist then.
            ctx.deferred.push_back(Deferred{element, *property, std::move(value)});
        } else if (!element->Set_Property(*property, value)) {
            ctx.Fail(node, "value \"" + std::string(a.value()) + "\" refused for " + std::string(name));
        }
    }
}

std::vector<Grid_Length> Parse_Definitions(Context& ctx, pugi::xml_node owner, const char* child_tag,
                                           const char* size_attribute) {
    std::vector<Grid_Length> lengths;
    for (pugi::xml_node d : owner.children()) {
        if (d.type() != pugi::node_element) continue;
        if (std::string_view(d.name()) != child_tag) ctx.Fail(d, "expected " + std::string(child_tag));
        Grid_Length length;  // "*" by default
        // A missing attribute reads as "*". "2*" gives a star length of 2, "40" a pixel length of
        // 40, and a lone "*" keeps the default value of Grid_Length. The numbers go through the
        // parser for Width, which is why the variant is read as a double.
        const std::string_view text = Trim(d.attribute(size_attribute).as_string("*"));
        if (text == "Auto") {
            length.unit = Grid_Length::Unit::Auto;
        } else if (!text.empty() && text.back() == '*') {
            length.unit = Grid_Length::Unit::Star;
            if (text.size() > 1) {
                Property_Value v;
                std::string error;
                if (!Parse_Value(Property::Width, text.substr(0, text.size() - 1), v, error))
                    ctx.Fail(d, error);
                length.value = std::get<double>(v);
            }
        } else {
            Property_Value v;
            std::string error;
            if (!Parse_Value(Property::Width, text, v, error)) ctx.Fail(d, error);
            length.unit = Grid_Length::Unit::Pixel;
            length.value = std::get<double>(v);
        }
        lengths.push_back(length);
    }
    return lengths;
}

void Parse_State_Groups(Context& ctx, pugi::xml_node owner) {
    // A template's Context has no control to hold the groups. The check also covers the use of
    // ctx.control at the end of the loop.
    if (!ctx.control) ctx.Fail(owner, "visual states are not allowed here");
    for (pugi::xml_node g : owner.children()) {
        if (g.type() != pugi::node_element) continue;
        if (std::string_view(g.name()) != "VisualStateGroup") ctx.Fail(g, "expected VisualStateGroup");
        Visual_State_Group group;
        group.name = Widen(g.attribute("x:Name").value());
        for (pugi::xml_node s : g.children()) {
            if (s.type() != pugi::node_element) continue;
            if (std::string_view(s.name()) != "VisualState") ctx.Fail(s, "expected VisualState");
            Visual_State state;
            state.name = Widen(s.attribute("x:Name").value());
            if (state.name.empty()) ctx.Fail(s, "a visual state needs an x:Name");
            // Setters may stand directly in the state or inside VisualState.Setters. Both forms
            // are gathered here in document order, so that one loop can read them.
            std::vector<pugi::xml_node> setters;
            for (pugi::xml_node c : s.children()) {
                if (c.type() != pugi::node_element) continue;
                if (std::string_view(c.name()) == "VisualState.Setters") {
                    for (pugi::xml_node x : c.children()) {
                        if (x.type() == pugi::node_element) setters.push_back(x);
                    }
                } else {
                    setters.push_back(c);
                }
            }
            for (pugi::xml_node x : setters) {
                if (std::string_view(x.name()) != "Setter") ctx.Fail(x, "expected Setter");
                std::string target_name = x.attribute("TargetName").value();
                std::string property_name = x.attribute("Property").value();
                // The Target form replaces TargetName and Property: "Box.Width" is split at the
                // first dot into the element Box and the property Width.
                if (pugi::xml_attribute target = x.attribute("Target")) {
                    const std::string_view t = target.value();
                    const auto dot = t.find('.');
                    if (dot == std::string_view::npos) ctx.Fail(x, "Target must be \"Name.Property\"");
                    target_name = std::string(t.substr(0, dot));
                    property_name = std::string(t.substr(dot + 1));
                }
                const auto property = Find_Property(property_name);
                if (!property) ctx.Fail(x, "unknown property \"" + property_name + "\"");
                // The target is kept as a name and not looked up here, because its element may
                // come later in the markup. Load_Control compares names and properties once the
                // tree is complete.
                State_Setter setter{Widen(target_name), *property,
                                    Parse_Attribute_Value(ctx, x, *property, x.attribute("Value").value())};
                state.setters.push_back(std::move(setter));
            }
            group.states.push_back(std::move(state));
        }
        ctx.control->Add_State_Group(std::move(group));
    }
}

void Parse_Brush_Element(Context& ctx, pugi::xml_node owner, const std::shared_ptr<Element>& element,
                         Property property) {
    pugi::xml_node brush = owner.first_child();
    while (brush && brush.type() != pugi::node_element) brush = brush.next_sibling();
    if (!brush || std::string_view(brush.name()) != "SolidColorBrush") {
        ctx.Fail(owner, "expected a SolidColorBrush");
    }
    Color color;
    if (!Parse_Color(brush.attribute("Color").value(), color)) ctx.Fail(brush, "bad Color");
    // Makes a new brush for this element, whereas a StaticResource hands out the one held by the
    // dictionary.
    element->Set_Property(property, std::make_shared<Solid_Color_Brush>(color));
}

void Add_Child(Context& ctx, pugi::xml_node node, Element& parent, const std::shared_ptr<Element>& child,
               bool as_item) {
    // Content of an Items member must go into a list; the other kinds of parent are not tried.
    if (as_item) {
        auto* list = dynamic_cast<Items_Control*>(&parent);
        if (!list || !list->Get_Items().Add(child)) ctx.Fail(node, "not an item of a list");
        return;
    }
    if (auto* panel = dynamic_cast<Panel*>(&parent)) {
        panel->Get_Children().Add(child);
    } else if (auto* list = dynamic_cast<Items_Control*>(&parent)) {
        list->Get_Items().Add(child);
    } else if (auto* single = dynamic_cast<Single_Child_Element*>(&parent)) {
        // Without this check a second element would take the place of the first unnoticed.
        if (single->Get_Child())
            ctx.Fail(node, std::string(Kind_Name(parent.Kind())) + " holds one element only");
        single->Set_Child(child);
    } else {
        ctx.Fail(node, std::string(Kind_Name(parent.Kind())) + " cannot hold elements");
    }
}

// Works through the content in document order, and the order counts: a Resources member has to
// stand before the elements that use its keys. The element's own attributes were applied earlier,
// so they cannot refer to Resources written inside it.
void Build_Children(Context& ctx, pugi::xml_node node, const std::shared_ptr<Element>& element) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            // Text left empty by trimming is skipped before the kind is looked at, so blank text
            // is no error in an element that cannot hold text.
            const std::wstring text = Widen(Trim(child.value()));
            if (text.empty()) continue;
            if (element->Kind() == Element_Kind::TextBlock)
                element->Set_Property(Property::Text, text);
            else if (element->Applies(Property::Content))
                element->Set_Property(Property::Content, text);
            else
                ctx.Fail(node, std::string(Kind_Name(element->Kind())) + " cannot hold text");
            continue;
        }
        if (child.type() != pugi::node_element) continue;
        const std::string_view tag = child.name();
        const auto dot = tag.find('.');
        // A dot marks a member of the element, as in Grid.RowDefinitions. A colon marks a prefixed
        // user control and wins over the dot, so such a tag is built as a child.
        if (dot == std::string_view::npos || tag.find(':') != std::string_view::npos) {
            Build(ctx, child, [&](const std::shared_ptr<Element>& made) {
                Add_Child(ctx, child, *element, made, false);
            });
            continue;
        }
        // Comparing only the part behind the dot lets ListBox.Items and ComboBox.Items share a
        // branch. The visual state groups are matched by their whole tag.
        const std::string_view member = tag.substr(dot + 1);
        if (member == "Resources") {
            Parse_Resources(ctx, child, *ctx.local);
        } else if (tag == "VisualStateManager.VisualStateGroups") {
            Parse_State_Groups(ctx, child);
        } else if (member == "RowDefinitions" || member == "ColumnDefinitions") {
            auto* grid = dynamic_cast<Grid*>(element.get());
            if (!grid) ctx.Fail(child, std::string(tag) + " on an element that is not a Grid");
            if (member == "RowDefinitions")
                grid->Set_Row_Definitions(Parse_Definitions(ctx, child, "RowDefinition", "Height"));
            else
                grid->Set_Column_Definitions(Parse_Definitions(ctx, child, "ColumnDefinition", "Width"));
        } else if (member == "Items") {
            for (pugi::xml_node item : child.children()) {
                if (item.type() != pugi::node_element) continue;
                Build(ctx, item, [&](const std::shared_ptr<Element>& made) {
                    Add_Child(ctx, item, *element, made, true);
                });
            }
        } else if (member == "ItemTemplate") {
            auto* list = dynamic_cast<Items_Control*>(element.get());
            pugi::xml_node data_template = child.child("DataTemplate");
            if (!list || !data_template) ctx.Fail(child, "expected a DataTemplate for a list");
            pugi::xml_node root = data_template.first_child();
            while (root && root.type() != pugi::node_element) root = root.next_sibling();
            if (!root) ctx.Fail(data_template, "an empty DataTemplate");
            // Built once here so that its errors are reported against this file and line.
            Context trial{nullptr, ctx.local, ctx.source, ctx.text, {}};
            // The elements made are discarded, as the callback attaches them to nothing. With no
            // control in the trial Context, names inside the template stay out of the page's
            // scope.
            Build(trial, root, [](const std::shared_ptr<Element>&) {});
            list->Set_Item_Template(std::make_shared<Markup_Template>(root, ctx.local, ctx.source));
        } else if (member == "Content" || member == "Child") {
            for (pugi::xml_node c : child.children()) {
                if (c.type() != pugi::node_element) continue;
                Build(ctx, c, [&](const std::shared_ptr<Element>& made) {
                    Add_Child(ctx, c, *element, made, false);
                });
            }
        } else if (const auto property = Find_Property(member);
                   property && Info(*property).type == Value_Type::Brush && element->Applies(*property)) {
            Parse_Brush_Element(ctx, child, element, *property);
        } else {
            ctx.Fail(child, "unsupported property element \"" + std::string(tag) + "\"");
        }
    }
}

// Sets the attributes, hands the element to attach, then builds its content. Attaching comes
// before the content, so a parent that cannot hold the element is reported without building what
// lies below it. The callback lets the caller decide the place: a child, a list item, or nowhere
// for the root of a template.
std::shared_ptr<Element> Build(Context& ctx, pugi::xml_node node,
                               const std::function<void(const std::shared_ptr<Element>&)>& attach) {
    const std::string_view tag = node.name();
    std::shared_ptr<Element> element;
    if (const auto colon = tag.find(':'); colon != std::string_view::npos) {
        const std::string prefix_attribute = "xmlns:" + std::string(tag.substr(0, colon));
        std::string_view xml_namespace;
        // Starts at the node itself and moves outward until a declaration is found, so the nearest
        // one decides. For the tag "my:Clock" the attribute looked for is "xmlns:my".
        for (pugi::xml_node n = node; n && xml_namespace.empty(); n = n.parent()) {
            xml_namespace = n.attribute(prefix_attribute.c_str()).value();
        }
        if (xml_namespace.empty()) ctx.Fail(node, "undeclared prefix in \"" + std::string(tag) + "\"");
        const Application* app = ctx.App();
        if (app) element = app->Create_User_Control(Widen(xml_namespace), Widen(tag.substr(colon + 1)));
        // Reached with a null element both when there is no application and when it has no such
        // control.
        if (!element) ctx.Fail(node, "no user control registered as \"" + std::string(tag) + "\"");
    } else {
        const auto kind = Find_Kind(tag);
        // UserControl is a known kind, yet its plain tag is refused inside a tree: user controls
        // enter by a prefixed name, through the application.
        if (!kind || *kind == Element_Kind::UserControl)
            ctx.Fail(node, "unknown element \"" + std::string(tag) + "\"");
        element = Make_Element(*kind);
    }
    Apply_Attributes(ctx, node, element);
    attach(element);
    if (element->Kind() == Element_Kind::UserControl) {
        if (node.first_child()) ctx.Fail(node, "a user control takes no content here");
        return element;
    }
    Build_Children(ctx, node, element);
    return element;
}

// Reads the entries in document order and stores each one when it is finished, so a reference can
// reach only what stands above it or is held by the application.
void Parse_Resources(Context& ctx, pugi::xml_node owner, Resource_Dictionary& out) {
    for (pugi::xml_node r : owner.children()) {
        if (r.type() != pugi::node_element) continue;
        const std::string_view tag = r.name();
        const std::wstring key = Widen(r.attribute("x:Key").value());
        if (key.empty()) ctx.Fail(r, "a resource needs an x:Key");
        if (tag == "SolidColorBrush") {
            Color color;
            if (!Parse_Color(r.attribute("Color").value(), color)) ctx.Fail(r, "bad Color");
            out.Add_Brush(key, std::make_shared<Solid_Color_Brush>(color));
        } else if (tag == "FontFamily") {
            // Kept as a text resource, which a property of type Text can then refer to by key
            // through Find_Text.
            out.Add_Text(key, Widen(Trim(r.child_value())));
        } else if (tag == "Style") {
            auto style = std::make_shared<Style>();
            style->target_type = Widen(r.attribute("TargetType").value());
            if (pugi::xml_attribute based_on = r.attribute("BasedOn")) {
                std::string_view word, rest;
                std::shared_ptr<const Style> base;
                if (Split_Extension(based_on.value(), word, rest) && word == "StaticResource") {
                    // Looks in the dictionary being filled, then in the page's and the
                    // application's, so the base has to be defined before the style that builds on
                    // it.
                    base = out.Find_Style(Widen(rest));
                    if (!base) base = ctx.Find_Style(Widen(rest));
                }
                if (!base) ctx.Fail(r, "no style for BasedOn \"" + std::string(based_on.value()) + "\"");
                // The base's setters are copied ahead of the style's own, and Apply_Style sets
                // them in order. With Width 100 in the base and Width 120 here, both are in the
                // list and 120 is set last.
                style->setters = base->setters;
            }
            for (pugi::xml_node s : r.children("Setter")) {
                const std::string_view name = s.attribute("Property").value();
                // Control templates are drawn by the renderer, not taken from markup.
                if (name == "Template") continue;
                const auto property = Find_Property(name);
                if (!property) ctx.Fail(s, "unknown property \"" + std::string(name) + "\"");
                style->setters.emplace_back(
                    *property, Parse_Attribute_Value(ctx, s, *property, s.attribute("Value").value()));
            }
            out.Add_Style(key, style);
        } else {
            ctx.Fail(r, "unsupported resource \"" + std::string(tag) + "\"");
        }
    }
}

// Builds a fresh tree on each call. The Context has neither control nor text, so no names are
// registered and messages carry no line. When this returns null, Make_Container leaves the
// container without a content element.
std::shared_ptr<Element> Markup_Template::Instantiate() const {
    Context ctx{nullptr, local_, source_, {}, {}};
    try {
        auto root = Build(ctx, document_.first_child(), [](const std::shared_ptr<Element>&) {});
        // Waits for the whole tree, so that a SelectedIndex finds its items. Unlike in
        // Load_Control, a refused value does not stop the build.
        for (Deferred& d : ctx.deferred) d.element->Set_Property(d.property, d.value);
        return root;
    } catch (const Load_Failure&) {
        return nullptr;  // the same markup was checked when the page loaded
    }
}

// Reports an error through its result and not by Load_Failure, because both callers run it before
// their try block.
bool Parse_Document(std::string_view markup, const std::string& source, pugi::xml_document& doc,
                    std::string& error) {
    // The extra flag keeps whitespace-only text where it is the sole content of a node; elsewhere
    // pugixml drops it. The encoding is stated, so it is not guessed from the first bytes.
    const pugi::xml_parse_result result =
        doc.load_buffer(markup.data(), markup.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                        pugi::encoding_utf8);
    if (result) return true;
    const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, result.offset));
    const auto line =
        1 + std::count(markup.begin(),
                       markup.begin() + static_cast<std::ptrdiff_t>(std::min(offset, markup.size())), '\n');
    error = source + ":" + std::to_string(line) + ": " + result.description();
    return false;
}

}  // namespace

// Expects a control without names, groups or child, as the UserControl methods leave it: names
// from an earlier load would count as used twice. After a failure the control may be half built,
// and Finish_Load clears it.
bool Markup_Loader::Load_Control(UserControl& control, std::string_view markup,
                                 const std::string& source_name, std::string& error) {
    pugi::xml_document doc;
    if (!Parse_Document(markup, source_name, doc, error)) return false;
    const pugi::xml_node root = doc.document_element();
    Context ctx;
    ctx.control = &control;
    ctx.source = source_name;
    ctx.text = markup;
    try {
        if (std::string_view(root.name()) != "UserControl") ctx.Fail(root, "the root must be a UserControl");
        // A page may load its markup in its constructor, before a shared pointer holds it.
        std::shared_ptr<Element> self = control.weak_from_this().lock();
        // An aliasing pointer without an owner: it points at the control but neither keeps it
        // alive nor deletes it. It serves during this call, while the caller holds the control.
        if (!self) self = std::shared_ptr<Element>(std::shared_ptr<Element>{}, &control);
        // The page's dictionary is still empty here, so a resource named in the root's attributes
        // can come from the application only.
        Apply_Attributes(ctx, root, self);
        Build_Children(ctx, root, self);
        // The items exist now, so indexes can be checked: SelectedIndex 3 on a list of 3 items is
        // refused, as the range ends at 2, and the load fails.
        for (Deferred& d : ctx.deferred) {
            if (!d.element->Set_Property(d.property, d.value)) {
                ctx.Fail(root, "value refused for " + std::string(Info(d.property).name) + " of \"" +
                                   Narrow(d.element->Get_Name()) + "\"");
            }
        }
        // A state setter whose element is there must set a property that element has. One whose
        // element is not there is left for the state to skip, as the device's runtime finds the
        // targets only when a state is entered: a page whose markup lacks one element loses that
        // element only.
        for (const Visual_State_Group& group : control.State_Groups()) {
            for (const Visual_State& state : group.states) {
                for (const State_Setter& setter : state.setters) {
                    // An empty target name stands for the control itself.
                    const auto target = setter.target.empty() ? self : control.Find_In_Scope(setter.target);
                    if (target && !target->Applies(setter.property)) {
                        ctx.Fail(root, "state \"" + Narrow(state.name) + "\" sets " +
                                           std::string(Info(setter.property).name) + " of \"" +
                                           Narrow(setter.target) + "\", which has no such property");
                    }
                }
            }
        }
        return true;
    } catch (const Load_Failure& failure) {
        error = failure.message;
        return false;
    }
}

bool Markup_Loader::Load_Dictionary(std::string_view markup, const std::string& source_name,
                                    Resource_Dictionary& out, std::string& error) {
    pugi::xml_document doc;
    if (!Parse_Document(markup, source_name, doc, error)) return false;
    const pugi::xml_node root = doc.document_element();
    Context ctx;
    ctx.source = source_name;
    ctx.text = markup;
    try {
        if (std::string_view(root.name()) != "ResourceDictionary")
            ctx.Fail(root, "the root must be a ResourceDictionary");
        // Later entries may refer to earlier ones of the same dictionary.
        Parse_Resources(ctx, root, *ctx.local);
        // The entries were gathered in ctx.local because the Find methods search there. They move
        // to out only after the last one is read, so a failed load leaves out as it was.
        out = std::move(*ctx.local);
        return true;
    } catch (const Load_Failure& failure) {
        error = failure.message;
        return false;
    }
}

// ---- Entry points on UserControl and Application ----

namespace {
bool Read_File(const std::filesystem::path& path, std::string& out) {
    // Binary mode passes the bytes on unchanged, without translating line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}
}  // namespace

// Ends both kinds of load. After a failure the child, names and groups are dropped, so no
// half-built tree remains, and the message is kept until a later load succeeds.
HRESULT UserControl::Finish_Load(bool ok, std::string error) {
    if (ok) {
        load_error_.clear();
        return S_OK;
    }
    load_error_ = std::move(error);
    Set_Child(nullptr);
    names_.clear();
    groups_.clear();
    return E_FAIL;
}

HRESULT UserControl::Load_Markup_Text(std::string_view markup) {
    Check_Thread();
    // The old content goes before the new markup is read, so a failed reload does not bring it
    // back.
    names_.clear();
    groups_.clear();
    Set_Child(nullptr);
    std::string error;
    const bool ok = Markup_Loader::Load_Control(*this, markup, "markup", error);
    return Finish_Load(ok, std::move(error));
}

HRESULT UserControl::Load_Markup_File(const std::filesystem::path& path) {
    Check_Thread();
    std::string text;
    // A file that cannot be read empties the control as well, since Finish_Load clears it on
    // failure.
    if (!Read_File(path, text)) return Finish_Load(false, path.string() + ": cannot be read");
    names_.clear();
    groups_.clear();
    Set_Child(nullptr);
    std::string error;
    const bool ok = Markup_Loader::Load_Control(*this, text, path.string(), error);
    return Finish_Load(ok, std::move(error));
}

HRESULT UserControl::Load_Markup_Resource(std::wstring_view name) {
    const Application* app = Application::Current();
    const std::filesystem::path folder = app ? app->Get_Resource_Folder() : std::filesystem::path{};
    // Without an application the folder is empty and the name is taken relative to the current
    // directory. An absolute name replaces the folder, as operator/ does for paths.
    return Load_Markup_File(folder / std::filesystem::path(Narrow(name)));
}

HRESULT Application::Load_Resource_Dictionary_Text(std::string_view markup) {
    std::string error;
    Resource_Dictionary dictionary;
    if (!Markup_Loader::Load_Dictionary(markup, "markup", dictionary, error)) {
        load_error_ = std::move(error);
        return E_FAIL;
    }
    // The new dictionary replaces the old one as a whole and is not merged with it: keys it lacks
    // are gone. On failure this line is not reached and the earlier resources stay in use.
    resources_ = std::move(dictionary);
    load_error_.clear();
    return S_OK;
}

HRESULT Application::Load_Resource_Dictionary(const std::filesystem::path& path) {
    // A relative path is taken from the resource folder, not from the current directory.
    const std::filesystem::path full = path.is_absolute() ? path : resource_folder_ / path;
    std::string text;
    if (!Read_File(full, text)) {
        load_error_ = full.string() + ": cannot be read";
        return E_FAIL;
    }
    std::string error;
    Resource_Dictionary dictionary;
    if (!Markup_Loader::Load_Dictionary(text, full.string(), dictionary, error)) {
        load_error_ = std::move(error);
        return E_FAIL;
    }
    // As with the text form, the switch comes after a complete load, so the old resources can
    // still be looked up through the current application while the new ones are read.
    resources_ = std::move(dictionary);
    load_error_.clear();
    return S_OK;
}

}  // namespace platform::xaml
