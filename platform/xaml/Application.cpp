/*
 * Keeps the process-wide application pointer, the factories for user controls and platform
 * objects, the shared resources, and the window that shows an element tree. A control or object is
 * registered first and created by lookup later; plain elements come straight from a switch over
 * their kind. Create_Host ties the parts together: it hands the application's dispatcher and a
 * detached root to a Visual_Host, which loads the tree at once and unloads it when destroyed. The
 * host keeps a reference to that dispatcher, so it must not outlive the application.
 */
#include "platform/xaml/Application.h"

#include <atomic>

namespace platform::xaml {

namespace {
// Atomic, so Current can be read from a thread other than the one that makes or destroys the
// application.
std::atomic<Application*> current_application{nullptr};
}  // namespace

// ---- Resource_Dictionary ----

void Resource_Dictionary::Add_Brush(std::wstring key, std::shared_ptr<Solid_Color_Brush> brush) {
    // Adding under a key already present replaces the entry; whoever took the earlier brush still
    // holds it through its own shared pointer.
    brushes_[std::move(key)] = std::move(brush);
}

void Resource_Dictionary::Add_Style(std::wstring key, std::shared_ptr<const Style> style) {
    styles_[std::move(key)] = std::move(style);
}

std::shared_ptr<Solid_Color_Brush> Resource_Dictionary::Find_Brush(std::wstring_view key) const {
    const auto it = brushes_.find(key);
    return it == brushes_.end() ? nullptr : it->second;
}

std::shared_ptr<const Style> Resource_Dictionary::Find_Style(std::wstring_view key) const {
    const auto it = styles_.find(key);
    return it == styles_.end() ? nullptr : it->second;
}

void Resource_Dictionary::Add_Text(std::wstring key, std::wstring text) {
    texts_[std::move(key)] = std::move(text);
}

// The pointer refers to the string inside the map. Adding other keys leaves it valid, adding the
// same key changes the text it shows, and replacing the whole dictionary ends its life.
const std::wstring* Resource_Dictionary::Find_Text(std::wstring_view key) const {
    const auto it = texts_.find(key);
    return it == texts_.end() ? nullptr : &it->second;
}

// ---- Application ----

Application::Application() {
    object_classes_[Render_Options_Class] = [] { return std::make_shared<Render_Options>(); };
    current_application.store(this);
}

Application::~Application() {
    Application* self = this;
    // Clears the pointer only if it still names this object, so a later application that has taken
    // the place stays current. The exchange needs a modifiable variable for the expected value,
    // hence the local copy of this.
    current_application.compare_exchange_strong(self, nullptr);
}

Application* Application::Current() { return current_application.load(); }

HRESULT Application::Register_User_Control(const Class_Id& id, std::wstring element_name,
                                           std::wstring xml_namespace, Factory factory) {
    if (element_name.empty() || !factory) return E_INVALIDARG;
    for (const Registration& r : registrations_) {
        // An id must be unique on its own, a name only within its namespace: "Dial" in namespaces
        // A and B can both be registered under different ids, but a second "Dial" in A gives
        // E_FAIL.
        if (r.id == id || (r.element_name == element_name && r.xml_namespace == xml_namespace)) {
            return E_FAIL;
        }
    }
    registrations_.push_back(
        Registration{id, std::move(element_name), std::move(xml_namespace), std::move(factory)});
    return S_OK;
}

std::shared_ptr<UserControl> Application::Create_User_Control(const Class_Id& id) const {
    for (const Registration& r : registrations_) {
        if (r.id == id) return r.factory();
    }
    return nullptr;
}

std::shared_ptr<UserControl> Application::Create_User_Control(std::wstring_view xml_namespace,
                                                              std::wstring_view element_name) const {
    for (const Registration& r : registrations_) {
        if (r.element_name == element_name && r.xml_namespace == xml_namespace) return r.factory();
    }
    return nullptr;
}

std::shared_ptr<Element> Application::Create_Element(Element_Kind kind) const { return Make_Element(kind); }

std::shared_ptr<Element> Make_Element(Element_Kind kind) {
    switch (kind) {
        case Element_Kind::Grid: return std::make_shared<Grid>();
        case Element_Kind::StackPanel: return std::make_shared<StackPanel>();
        case Element_Kind::Canvas: return std::make_shared<Canvas>();
        case Element_Kind::Border: return std::make_shared<Border>();
        case Element_Kind::ScrollViewer: return std::make_shared<ScrollViewer>();
        case Element_Kind::TextBlock: return std::make_shared<TextBlock>();
        case Element_Kind::TextBox: return std::make_shared<TextBox>();
        case Element_Kind::PasswordBox: return std::make_shared<PasswordBox>();
        case Element_Kind::Button: return std::make_shared<Button>();
        case Element_Kind::RepeatButton: return std::make_shared<RepeatButton>();
        case Element_Kind::ToggleButton: return std::make_shared<ToggleButton>();
        case Element_Kind::RadioButton: return std::make_shared<RadioButton>();
        case Element_Kind::CheckBox: return std::make_shared<CheckBox>();
        case Element_Kind::ComboBox: return std::make_shared<ComboBox>();
        case Element_Kind::ComboBoxItem: return std::make_shared<ComboBoxItem>();
        case Element_Kind::ListBox: return std::make_shared<ListBox>();
        case Element_Kind::ListBoxItem: return std::make_shared<ListBoxItem>();
        case Element_Kind::Slider: return std::make_shared<Slider>();
        case Element_Kind::ProgressBar: return std::make_shared<ProgressBar>();
        case Element_Kind::Rectangle: return std::make_shared<Rectangle>();
        case Element_Kind::Ellipse: return std::make_shared<Ellipse>();
        case Element_Kind::Path: return std::make_shared<Path>();
        case Element_Kind::Polyline: return std::make_shared<Polyline>();
        case Element_Kind::Image: return std::make_shared<Image>();
        case Element_Kind::UserControl: return std::make_shared<UserControl>();
    }
    // Reached only by a value that matches no case, such as a number cast to Element_Kind.
    return nullptr;
}

std::shared_ptr<Solid_Color_Brush> Application::Create_Solid_Color_Brush(Color color) const {
    return std::make_shared<Solid_Color_Brush>(color);
}

std::shared_ptr<Point_Collection> Application::Create_Point_Collection() const {
    return std::make_shared<Point_Collection>();
}

std::shared_ptr<Bitmap_Image> Application::Create_Bitmap_Image(std::wstring uri) const {
    return std::make_shared<Bitmap_Image>(std::move(uri));
}

HRESULT Application::Create_Object(const Class_Id& class_id, const Interface_Id& interface_id,
                                   std::shared_ptr<Platform_Object>& object) const {
    object.reset();
    const auto found = object_classes_.find(class_id);
    // A class registered with an empty factory counts as unregistered, which also avoids calling
    // an empty std::function.
    if (found == object_classes_.end() || !found->second) return REGDB_E_CLASSNOTREG;
    // The new object stays local until the interface check passes, so a caller never receives one
    // that lacks the interface; a rejected object is released on return.
    std::shared_ptr<Platform_Object> made = found->second();
    if (!made) return E_OUTOFMEMORY;
    if (!made->Supports(interface_id)) return E_NOINTERFACE;
    object = std::move(made);
    return S_OK;
}

void Application::Register_Object_Class(const Class_Id& class_id, Object_Factory factory) {
    object_classes_[class_id] = std::move(factory);
}

std::shared_ptr<Visual_Host> Application::Create_Host(std::shared_ptr<Element> root,
                                                      const Host_Parameters& parameters) {
    // The root must be detached and not yet loaded, because the host loads the whole subtree
    // itself.
    if (!root || root->Get_Parent() != nullptr || root->Is_Loaded()) return nullptr;
    auto host = std::make_shared<Visual_Host>(dispatcher_, std::move(root), parameters);
    // Only a weak reference is kept: the caller owns the host, and Get_Host returns null once the
    // last owner lets go.
    host_ = host;
    return host;
}

// ---- Visual_Host ----

Visual_Host::Visual_Host(Dispatcher& dispatcher, std::shared_ptr<Element> root, Host_Parameters parameters)
    : dispatcher_(dispatcher), root_(std::move(root)), parameters_(std::move(parameters)) {
    // Width and height fall back separately: 1024 x 0 becomes 1024 x 480.
    if (parameters_.width <= 0) parameters_.width = 800;
    if (parameters_.height <= 0) parameters_.height = 480;
    // Loading happens inside the constructor, before Create_Host records the host, so code run by
    // it cannot yet get this host from Get_Host.
    if (root_) root_->Load_Subtree();
}

Visual_Host::~Visual_Host() {
    if (root_ && root_->Is_Loaded()) root_->Unload_Subtree();
}

int Visual_Host::Run_Modal() {
    dispatcher_.Run();
    return exit_code_.load();
}

void Visual_Host::Close(int exit_code) {
    // The code is stored before the loop is told to quit, so Run_Modal reads it after Run returns.
    // If the loop ends without Close, the result is the initial 0.
    exit_code_.store(exit_code);
    dispatcher_.Quit();
}

}  // namespace platform::xaml
