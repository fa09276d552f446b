#pragma once

// The application object of the UI runtime: registry of the program's user controls, creator
// of elements and shared objects, holder of the application resources (brushes and styles the
// markup refers to by key), and maker of the host window.

#include "platform/xaml/Controls.h"
#include "platform/xaml/Dispatcher.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/Render_Options.h"
#include "platform/xaml/UserControl.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::xaml {

// Initial values shared by the elements that name the style ("{StaticResource FlatComboBox}").
struct Style {
    std::wstring target_type;
    std::vector<std::pair<Property, Property_Value>> setters;
};

class Resource_Dictionary {
public:
    void Add_Brush(std::wstring key, std::shared_ptr<Solid_Color_Brush> brush);
    void Add_Style(std::wstring key, std::shared_ptr<const Style> style);
    // Empty when the key is unknown.
    std::shared_ptr<Solid_Color_Brush> Find_Brush(std::wstring_view key) const;
    std::shared_ptr<const Style> Find_Style(std::wstring_view key) const;
    // Plain texts by key (a font family name).
    void Add_Text(std::wstring key, std::wstring text);
    const std::wstring* Find_Text(std::wstring_view key) const;
    bool Empty() const { return brushes_.empty() && styles_.empty() && texts_.empty(); }

private:
    std::map<std::wstring, std::wstring, std::less<>> texts_;
    std::map<std::wstring, std::shared_ptr<Solid_Color_Brush>, std::less<>> brushes_;
    std::map<std::wstring, std::shared_ptr<const Style>, std::less<>> styles_;
};

// Window style bits, by their values on the device: a window shown at once, and one that stays
// above every other window.
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;

// What the host window is made with; a renderer and window use it later.
struct Host_Parameters {
    std::wstring title;
    std::uint32_t style = 0;                       // WS_ bits
    std::uint32_t ex_style = 0;                    // WS_EX_ bits
    int left = 0, top = 0, width = 0, height = 0;  // 0: the runtime's default (800 x 480)
};

class Visual_Host;

// A new element of the kind, of its class (Grid, TextBox, ...).
std::shared_ptr<Element> Make_Element(Element_Kind kind);

class Application {
public:
    using Factory = std::function<std::shared_ptr<UserControl>()>;
    using Object_Factory = std::function<std::shared_ptr<Platform_Object>()>;

    // Makes the calling thread the UI thread (see Dispatcher.h). One application at a time.
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application alive now, null when none.
    static Application* Current();

    Dispatcher& Get_Dispatcher() { return dispatcher_; }

    // The folder from which Load_Markup_Resource and Load_Resource_Dictionary take files.
    void Set_Resource_Folder(std::filesystem::path folder) { resource_folder_ = std::move(folder); }
    const std::filesystem::path& Get_Resource_Folder() const { return resource_folder_; }

    // Registers a user control under its class id and its markup element name in an XML
    // namespace ("clr-namespace:KAVRIui"). E_INVALIDARG for an empty name or factory; E_FAIL
    // when the class id or the (namespace, name) pair is registered already.
    [[nodiscard]] HRESULT Register_User_Control(const Class_Id& id, std::wstring element_name,
                                                std::wstring xml_namespace, Factory factory);
    // A new instance of the registered class; empty when the id is unknown or the factory
    // fails.
    std::shared_ptr<UserControl> Create_User_Control(const Class_Id& id) const;
    template <class T>
    std::shared_ptr<T> Create_User_Control_As(const Class_Id& id) const {
        return std::dynamic_pointer_cast<T>(Create_User_Control(id));
    }
    // Used by the markup loader for an element of a registered class.
    std::shared_ptr<UserControl> Create_User_Control(std::wstring_view xml_namespace,
                                                     std::wstring_view element_name) const;

    // New elements and shared objects.
    std::shared_ptr<Element> Create_Element(Element_Kind kind) const;
    template <class T>
    std::shared_ptr<T> Create() const {
        return std::make_shared<T>();
    }
    std::shared_ptr<Solid_Color_Brush> Create_Solid_Color_Brush(Color color = {}) const;
    std::shared_ptr<Point_Collection> Create_Point_Collection() const;
    std::shared_ptr<Bitmap_Image> Create_Bitmap_Image(std::wstring uri = {}) const;

    // Platform objects by class id, taken through an interface: S_OK with the object,
    // REGDB_E_CLASSNOTREG for an unknown class, E_NOINTERFACE when the object does not offer the
    // interface, E_OUTOFMEMORY when it cannot be made; `object` is emptied on failure. The
    // runtime's own classes (Render_Options) are registered from the start; registering a class
    // again replaces its factory.
    [[nodiscard]] HRESULT Create_Object(const Class_Id& class_id, const Interface_Id& interface_id,
                                        std::shared_ptr<Platform_Object>& object) const;
    void Register_Object_Class(const Class_Id& class_id, Object_Factory factory);

    // Loads a ResourceDictionary file (brushes and styles by x:Key) and makes it the
    // application's resources. E_FAIL on a bad file (see Load_Error); the resources held
    // before stay.
    [[nodiscard]] HRESULT Load_Resource_Dictionary(const std::filesystem::path& path);
    [[nodiscard]] HRESULT Load_Resource_Dictionary_Text(std::string_view markup);
    const Resource_Dictionary& Resources() const { return resources_; }
    void Set_Resources(Resource_Dictionary resources) { resources_ = std::move(resources); }
    const std::string& Load_Error() const { return load_error_; }

    // The host window showing the element tree; the tree is loaded at once (Loaded runs).
    // Empty when the root is empty or already in a tree.
    std::shared_ptr<Visual_Host> Create_Host(std::shared_ptr<Element> root,
                                             const Host_Parameters& parameters = {});
    // The most recent host made and still alive.
    std::shared_ptr<Visual_Host> Get_Host() const { return host_.lock(); }

private:
    struct Registration {
        Class_Id id;
        std::wstring element_name;
        std::wstring xml_namespace;
        Factory factory;
    };
    Dispatcher dispatcher_;
    std::filesystem::path resource_folder_;
    std::vector<Registration> registrations_;
    std::map<Class_Id, Object_Factory> object_classes_;
    Resource_Dictionary resources_;
    std::string load_error_;
    std::weak_ptr<Visual_Host> host_;
};

// The main window: holds the root element while shown and runs the modal loop.
class Visual_Host : public std::enable_shared_from_this<Visual_Host> {
public:
    Visual_Host(Dispatcher& dispatcher, std::shared_ptr<Element> root, Host_Parameters parameters);
    ~Visual_Host();
    Visual_Host(const Visual_Host&) = delete;
    Visual_Host& operator=(const Visual_Host&) = delete;

    std::shared_ptr<Element> Get_Root() const { return root_; }
    template <class T>
    std::shared_ptr<T> Get_Root_As() const {
        return std::dynamic_pointer_cast<T>(root_);
    }
    const Host_Parameters& Parameters() const { return parameters_; }

    // Runs the dispatcher until Close; returns the exit code given to Close.
    int Run_Modal();
    // Any thread: ends Run_Modal with the exit code.
    void Close(int exit_code);

private:
    Dispatcher& dispatcher_;
    std::shared_ptr<Element> root_;
    Host_Parameters parameters_;
    std::atomic<int> exit_code_{0};
};

}  // namespace platform::xaml
