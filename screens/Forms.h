// The forms layer: windows built from declarative form data over Qt Widgets.
//
// A window's form data is one table of controls, each row giving the control's
// kind, name, place and size in twips, caption, font, colour and tab index.
// A Form is the long-lived object behind a window: show() builds the widgets
// from the table, runs Load, then displays the window; close() throws the
// widgets away, so the next show() builds them afresh. Load, Resize and Click
// are the window's handlers.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;
class QMenuBar;
class QAction;

namespace forms {

// 15 twips to a logical pixel (at 96 DPI); Qt scales logical pixels on
// high-DPI screens.
inline constexpr int TwipsPerPixel = 15;
int toPixels(int twips);
int toTwips(int pixels);

enum class Kind { Label, CommandButton, OptionButton, TextBox, Frame, ComboBox, Line };

struct Colour {
    bool set = false;
    std::uint8_t r = 0, g = 0, b = 0;
};
inline constexpr Colour DefaultColour{};
inline constexpr Colour Blue{true, 0, 0, 255};
inline constexpr Colour Red{true, 255, 0, 0};

// A stored face name with its point size, fractions kept. No face means the
// window's default font.
struct Font {
    const char* face = nullptr;
    double points = 0;
    bool bold = false;
};

// Control settings beyond place, caption, font and colour.
enum Flag : unsigned {
    NoFlags = 0,
    MultiLine = 1u << 0,    // text box: several lines, wrapped at the width
    Locked = 1u << 1,       // text box: read-only
    VScroll = 1u << 2,      // text box: vertical scroll bar
    AutoSize = 1u << 3,     // label: fits each new caption at once
    Border = 1u << 4,       // label: single border
    Selected = 1u << 5,     // option button: selected in the form
    ReadWhole = 1u << 6,    // text box: a screen reader reads each paragraph whole
};

struct Control {
    int tabIndex;            // -1: takes no place in the tab order
    Kind kind;
    const char* name;        // becomes the widget's objectName
    int index;               // index in a control array; 0 when none
    int left, top, width, height;  // twips, from the client area or frame
    const char* caption;     // caption or text; nullptr when none
    Font font;
    Colour colour;
    unsigned flags = NoFlags;
    const char* container = nullptr;       // name of the holding frame
    const char* accessibleName = nullptr;  // for controls without a caption
};

// A menu control. Items with no parent sit on the menu bar; a bar item with
// items below it opens them, one without is a command on the bar itself.
struct Menu {
    const char* name;
    int index;
    const char* caption;
    const char* parent;  // name of the bar item holding this one, or nullptr
    bool checked = false;
};

struct FormData {
    const char* name;
    const char* caption;
    int clientWidth, clientHeight;  // twips
    std::span<const Control> controls;
    std::span<const Menu> menus = {};
    QIcon (*icon)() = nullptr;
};

// The resolved Japanese font for a stored face name.
QFont font(const Font& stored);

class FormWindow;

class Form : public QObject {
    Q_OBJECT
public:
    explicit Form(const FormData& data, QObject* parent = nullptr);
    ~Form() override;

    // Show: a window that is not open is built from its form data, runs
    // Load and is displayed; an open one only comes to the front.
    void show();
    // Close: the window and its controls go. Closing a window that is not
    // open does nothing.
    void close();
    bool isOpen() const { return !window_.isNull(); }
    bool isVisible() const;

    const FormData& data() const { return data_; }
    QWidget* window() const;

    QString caption() const;
    void setCaption(const QString& text);
    int outerWidth() const;   // twips, border and title bar included
    int outerHeight() const;

    // Controls, by name and array index. Return nullptr while closed; a
    // window closed inside one of its own handlers keeps its controls (no
    // longer shown) while a handler runs, until control is back in the
    // event loop.
    QWidget* control(std::string_view name, int index = 0) const;
    template <class T>
    T* control(std::string_view name, int index = 0) const
    {
        return qobject_cast<T*>(control(name, index));
    }

    // Caption of a label, button, option or frame; text of a text box.
    QString text(std::string_view name, int index = 0) const;
    void setText(std::string_view name, const QString& text) { setText(name, 0, text); }
    void setText(std::string_view name, int index, const QString& text);

    int left(std::string_view name, int index = 0) const;
    int top(std::string_view name, int index = 0) const;
    int width(std::string_view name, int index = 0) const;
    int height(std::string_view name, int index = 0) const;
    void setLeft(std::string_view name, int index, int twips);
    void setWidth(std::string_view name, int index, int twips);
    void setHeight(std::string_view name, int index, int twips);
    void setVisible(std::string_view name, int index, bool visible);
    void setFontSize(std::string_view name, int index, double points);
    // The name a screen reader gives the control.
    void setAccessibleName(std::string_view name, int index, const QString& text);

    // Option buttons.
    bool selected(std::string_view name, int index) const;
    void setSelected(std::string_view name, int index, bool selected);

    // Drop-down lists. Setting the position raises Click at once.
    void clearList(std::string_view name);
    void addItem(std::string_view name, const QString& item);
    int position(std::string_view name) const;
    void setPosition(std::string_view name, int position);

    // Lines: the x of the second end point, in twips.
    void setLineX2(std::string_view name, int twips);

    // Menus.
    bool checked(std::string_view menu, int index = 0) const;
    void setChecked(std::string_view menu, int index, bool checked);
    QAction* menuAction(std::string_view menu, int index = 0) const;

protected:
    virtual void Load() {}
    virtual void Resize() {}
    virtual void Click(std::string_view control, int index)
    {
        (void)control;
        (void)index;
    }

private:
    friend class FormWindow;
    // The widgets of one opening of the window.
    struct Parts {
        std::map<std::string, QWidget*, std::less<>> controls;
        std::map<std::string, QAction*, std::less<>> actions;
        std::map<std::string, bool, std::less<>> checks;
    };
    void build();
    void buildMenus(FormWindow* window);
    // The open window's parts, else those of a closed one not yet deleted.
    const Parts* parts() const;
    Parts* parts() { return const_cast<Parts*>(std::as_const(*this).parts()); }
    // Click, for an event that came from the window `from`: none from a
    // window that has been closed.
    void raiseClick(std::string_view name, int index, const QWidget* from);
    bool checkedKey(const std::string& key) const;
    void raiseResize();
    void windowClosedByUser();
    void windowGeometryChanged();

    const FormData& data_;
    QPointer<QWidget> window_;  // the FormWindow while open
    Parts parts_;
    QPointer<QWidget> closingWindow_;  // closed, deleted once back in the event loop
    Parts closingParts_;
    bool displayed_ = false;
    int lastOuterWidth_ = -1, lastOuterHeight_ = -1;
};

// The program's life: it runs while a window is open or a handler runs, and
// ends when neither is, or at once on end().
class Runtime : public QObject {
    Q_OBJECT
public:
    static Runtime& instance();

    // End the program at once: every window vanishes and no further
    // handler runs. The event loop returns 0.
    void end();
    bool ended() const { return ended_; }
    bool handlerRunning() const { return depth_ > 0; }
    int openForms() const { return static_cast<int>(open_.size()); }

    // Back to the state of a fresh run (for tests that play several runs in
    // one process).
    void reset();

signals:
    // The program has come to its end, by end() or by its last window.
    void finished();

private:
    friend class Form;
    void opened(Form* form);
    void closed(Form* form);
    void enter() { ++depth_; }
    void leave();
    void maybeFinish();

    std::vector<Form*> open_;
    int depth_ = 0;
    bool ended_ = false;
    bool finished_ = false;
};

}  // namespace forms
