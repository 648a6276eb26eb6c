#pragma once
// The base of the system's forms: a window with the life of a VB form. The object outlives its
// window: load() creates the window and its controls, unload() destroys them, and a later load()
// builds them anew. Geometry is in twips.
#include <QPointer>
#include <memory>
#include <string>
#include <string_view>

#include "forms/window_handles.h"

class QWidget;

namespace forms {

enum class Modality { Modeless = 0, Modal = 1 };      // vbModeless, vbModal
enum class UnloadMode { ControlMenu = 0, Code = 1 };  // vbFormControlMenu, vbFormCode

inline constexpr int vbNormal = 0;
inline constexpr int vbMinimized = 1;
inline constexpr int vbMaximized = 2;

class FormWindow;

class Form {
public:
    // The window carries `objectName`, by which the interaction driver finds it.
    explicit Form(std::string objectName, std::string caption = {});
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Creates the window, then build() and onLoad(); nothing when loaded already.
    void load();
    // Runs onQueryUnload and onUnload; when neither cancels, hides and destroys the window and answers
    // true. An unloaded form answers true at once.
    bool unload();
    bool isLoaded() const;

    // Loads when needed. A modal show returns once the form is hidden or unloaded; showing modally a
    // form that is visible already raises error 400. An owner keeps the form above it; an unknown
    // handle means no owner.
    void show(Modality modality = Modality::Modeless);
    void show(Modality modality, WindowHandle owner);
    void show(Modality modality, QWidget* owner);
    void show(Modality modality, Form& owner);
    void hide();
    QWidget* owner() const;

    const std::string& name() const { return name_; }
    std::string caption();
    void setCaption(std::string_view caption);

    // Outer geometry in twips. An unloaded form answers what it had when it was unloaded; setting it
    // loads the form.
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);
    void move(int left, int top, int width, int height);
    // The inner (client) size in twips.
    int scaleWidth() const;
    int scaleHeight() const;

    int windowState() const;  // vbNormal, vbMinimized, vbMaximized
    void setWindowState(int state);
    bool visible() const;
    void setVisible(bool visible);

    // The window's handle (loads the form).
    WindowHandle hWnd();
    // The window (loads the form).
    QWidget& window();

    // With key preview the form sees key presses and releases of its controls before they do.
    void setKeyPreview(bool on);
    bool keyPreview() const { return keyPreview_; }

protected:
    // Creates the controls into the new window (what the form's designer laid out).
    virtual void build(QWidget& window);
    // Events, named as the form's own code knows them.
    virtual void onLoad() {}
    virtual void onQueryUnload(bool& cancel, UnloadMode mode);
    virtual void onUnload(bool& cancel);
    virtual void onResize() {}
    // VB key codes (13 Enter, 27 Escape, 65..90 letters, ...) and shift state (1 Shift, 2 Ctrl,
    // 4 Alt). Setting keyCode to 0 keeps the key from the control.
    virtual void onKeyDown(int& keyCode, int shift);
    virtual void onKeyUp(int& keyCode, int shift);

private:
    friend class FormWindow;
    struct Geometry {
        int left = 0, top = 0, width = 0, height = 0, scaleWidth = 0, scaleHeight = 0, state = vbNormal;
    };

    bool unloadWith(UnloadMode mode);
    void showWith(Modality modality, QWidget* owner);
    void attachOwner(QWidget* owner);
    Geometry currentGeometry() const;
    void keyEvent(bool press, int& keyCode, int shift);

    std::string name_;
    std::string initialCaption_;
    QPointer<QWidget> window_;  // a FormWindow
    QPointer<QWidget> owner_;
    Geometry lastGeometry_;
    bool keyPreview_ = false;
};

// VB's key code for a Qt key and the shift state of Qt modifiers.
int vbKeyCode(int qtKey);
int vbShiftState(int qtModifiers);

}  // namespace forms
