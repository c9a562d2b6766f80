// SPDX-License-Identifier: MIT
#include "forms/win32/Window.h"

#include "forms/ReadingOrder.h"
#include "forms/Rules.h"
#include "forms/win32/Text.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <cmath>
#include <stdexcept>

#include <commctrl.h>
#include <initguid.h> // the GUIDs of oleacc.h defined here
#include <oleacc.h>
#include <uxtheme.h>

namespace forms::win32 {
namespace {

constexpr wchar_t kClassName[] = L"VorbixForm";
// Control and menu identifiers stay clear of IDOK and IDCANCEL, which the
// dialog manager sends for Enter and Escape.
constexpr UINT kFirstControlId = 1000;
constexpr UINT kFirstMenuId = 20000;
// Posted to a window: give its text boxes their text again, once the
// layout that emptied them has settled.
constexpr UINT kRefill = WM_APP + 10;

HINSTANCE instance()
{
    return ::GetModuleHandleW(nullptr);
}

void registerClass(WNDPROC procedure)
{
    // The static local runs this once per process, for the first window. Later calls only read the
    // stored result and their argument is not used; a failure is stored too, so later windows
    // throw as well.
    static const bool registered = [procedure] {
        INITCOMMONCONTROLSEX controls {sizeof(controls), ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&controls);
        WNDCLASSEXW wc {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = procedure;
        // DefDlgProcW, which gets what handleMessage leaves over, keeps its own data in these
        // extra bytes.
        wc.cbWndExtra = DLGWINDOWEXTRA; // a private dialog class
        wc.hInstance = instance();
        // The program's icon (resource 1), at the sizes of the system's icons.
        wc.hIcon = static_cast<HICON>(::LoadImageW(instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                                   ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
        wc.hIconSm = static_cast<HICON>(::LoadImageW(instance(), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                     ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                                     LR_DEFAULTCOLOR));
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        // A system colour is given to a class as its index plus 1, so that index 0 is not taken
        // for "no brush".
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClassName;
        return ::RegisterClassExW(&wc) != 0;
    }();
    if (!registered)
        throw std::runtime_error("the window class could not be registered");
}

constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;

// Where the options of a container are made: the making order (forms/Rules),
// except that the options of a container come together, in the order they
// are shown, at the place of the first one in it, so that the dialog
// manager's auto radio buttons find the group as one run of windows.
std::vector<const Control*> creationOrder(const FormData& data)
{
    // The design places, which the window has before anything moves.
    struct Design final : ControlFacts {
        const FormData& data;
        explicit Design(const FormData& d) : data(d) {}
        bool shown(ControlKey) const override { return true; }
        bool selected(ControlKey) const override { return false; }
        Bounds place(ControlKey key) const override
        {
            const Control* c = rowOf(data, key);
            return {c->left, c->top, c->width, c->height};
        }
    } design(data);
    std::vector<const Control*> order;
    std::vector<ControlId> groupsDone;
    for (const Control* c : makingOrder(data.controls)) {
        if (c->kind != Kind::OptionButton) {
            order.push_back(c);
            continue;
        }
        if (std::find(groupsDone.begin(), groupsDone.end(), c->container) != groupsDone.end())
            continue;
        groupsDone.push_back(c->container);
        for (ControlKey k : optionGroup(data, keyOf(*c), design))
            order.push_back(rowOf(data, k));
    }
    return order;
}

COLORREF colourOf(const Colour& c)
{
    return RGB(c.r, c.g, c.b);
}

// Shown in its window, whether or not the window itself is shown yet.
bool shownInWindow(HWND control)
{
    // IsWindowVisible also asks the parents and would answer false until the form is shown. The
    // style bit is the control's own, which createControls needs, as it settles the tab stops
    // before display().
    return (::GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool isEditClass(HWND hwnd)
{
    wchar_t name[16] {};
    ::GetClassNameW(hwnd, name, 16);
    // Compared without regard to case, since createControls asks for the class as "EDIT".
    return lstrcmpiW(name, L"Edit") == 0;
}

bool isMultiLineTextBox(const Control& row)
{
    return row.kind == Kind::TextBox && (row.flags & MultiLine) != 0;
}

// The relative luminance of an sRGB colour (WCAG 2).
double luminance(COLORREF c)
{
    const auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

// The text for an EDIT: the lines of text of more than RowsLeftToTheEdit
// rows at width broken into rows (CR LF between them), as measured in the
// EDIT's font; breaks gets the offsets in text before which a break went.
std::wstring rowsForEdit(HWND edit, HFONT font, const std::wstring& text, int width, std::vector<std::size_t>& breaks)
{
    breaks.clear();
    if (width <= 0 || text.empty())
        return text;
    HDC dc = ::GetDC(edit);
    HGDIOBJ old = ::SelectObject(dc, font);
    std::wstring out;
    const long long most = static_cast<long long>(width) * RowsLeftToTheEdit;
    std::size_t from = 0;
    for (;;) {
        std::size_t end = text.find(L'\n', from);
        if (end == std::wstring::npos)
            end = text.size();
        std::size_t stop = end > from && text[end - 1] == L'\r' ? end - 1 : end;
        const std::wstring_view line(text.data() + from, stop - from);
        SIZE size {};
        const int n = static_cast<int>(std::min<std::size_t>(line.size(), INT_MAX));
        bool broken = false;
        if (n > 0 && ::GetTextExtentPoint32W(dc, line.data(), n, &size) && size.cx > most) {
            std::size_t at = 0;
            for (const std::size_t next : measureRows(dc, line, width)) {
                out.append(line.substr(at, next - at));
                out += L"\r\n";
                breaks.push_back(from + next);
                at = next;
            }
            out.append(line.substr(at));
            broken = true;
        }
        if (!broken)
            out.append(line);
        out.append(text, stop, std::min(end + 1, text.size()) - stop); // the line's end as it was
        if (end >= text.size())
            break;
        from = end + 1;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(edit, dc);
    return out;
}

// Windows' accessibility property service, or nullptr where the system has
// none (Wine 8 does not implement it): the names and descriptions set through
// it are then left out, and the controls keep their captions.
// Asked for once, and kept until the backend lets COM go
// (releaseAccessibilityServices).
struct CachedServices {
    IAccPropServices* services = nullptr;
    bool asked = false;
};
CachedServices& cachedServices()
{
    static CachedServices cache;
    return cache;
}

IAccPropServices* propServices()
{
    CachedServices& cache = cachedServices();
    if (!cache.asked) {
        cache.asked = true;
        void* got = nullptr;
        if (SUCCEEDED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices, &got)))
            cache.services = static_cast<IAccPropServices*>(got);
    }
    return cache.services;
}

// Sets a control's accessible property and raises `event`, which makes a
// screen reader say the control's new value while it has the focus. Nothing
// is raised when the service refuses the property.
void setAccessibleProperty(HWND control, const MSAAPROPID& property, const std::wstring& value, DWORD event)
{
    IAccPropServices* const services = propServices();
    if (services == nullptr)
        return;
    if (FAILED(services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property, value.c_str())))
        return;
    ::NotifyWinEvent(event, control, OBJID_CLIENT, CHILDID_SELF);
}

// The name a screen reader gives a control (Narrator, NVDA).
void setAccessibleNameOf(HWND control, const std::wstring& name)
{
    setAccessibleProperty(control, PROPID_ACC_NAME, name, EVENT_OBJECT_NAMECHANGE);
}

// The table's icon at size px: its smallest image at least that large (else
// its largest), decoded and scaled by Windows, which takes a PNG file's bytes
// as an icon resource.
HICON iconOf(const Icon& icon, int size)
{
    if (icon.images.empty())
        return nullptr;
    const IconImage* chosen = &icon.images.back();
    for (const IconImage& image : icon.images)
        if (image.size >= size) {
            chosen = &image;
            break;
        }
    // The bytes are only read.
    auto* bytes = const_cast<BYTE*>(chosen->png.data());
    return ::CreateIconFromResourceEx(bytes, static_cast<DWORD>(chosen->png.size()), TRUE, 0x00030000, size, size,
                                      LR_DEFAULTCOLOR);
}

} // namespace

void releaseAccessibilityServices()
{
    CachedServices& cache = cachedServices();
    if (cache.services != nullptr)
        cache.services->Release();
    cache = {};
}

std::size_t missingGlyphs(HWND control, HFONT font, std::wstring_view text)
{
    if (text.empty())
        return 0;
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    std::size_t missing = 0;
    if (::GetGlyphIndicesW(dc, text.data(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS)
        != GDI_ERROR)
        for (std::size_t i = 0; i < text.size(); ++i)
            if (glyphs[i] == 0xFFFF && text[i] != L'\r' && text[i] != L'\n')
                ++missing;
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return missing;
}

double contrastRatio(COLORREF a, COLORREF b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF chooseTextColour(bool set, COLORREF table, COLORREF system, COLORREF background, bool highContrast)
{
    if (!set || highContrast || contrastRatio(table, background) < 3.0)
        return system;
    return table;
}

bool highContrastOn()
{
    HIGHCONTRASTW hc {};
    hc.cbSize = sizeof(hc);
    return ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

int toDevicePixels(int twips, unsigned dpi)
{
    // An inch has 1440 twips. MulDiv rounds to the nearest and holds the product in 64 bits: 1000
    // twips at 96 dpi are 66.67, so 67 pixels.
    return ::MulDiv(twips, static_cast<int>(dpi), 1440);
}

int toTwipsAt(int pixels, unsigned dpi)
{
    // The way back is not exact: the 67 pixels that 1000 twips became at 96 dpi give 1005.
    // Positions are therefore computed from the twips in items_, not read back from the controls.
    return ::MulDiv(pixels, 1440, static_cast<int>(dpi));
}

Window::Window(const FormData& data, WindowEvents& events) : data_(data), events_(events)
{
    validate(data); // the table's mistakes, before anything is made
    registerClass(procedure);
    dpi_ = ::GetDpiForSystem();
    HMENU menu = createMenus();
    const RECT outer = clientRectFor(dpi_);
    hwnd_ = ::CreateWindowExW(0, kClassName, widen(data.caption).c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, menu, instance(), this);
    if (hwnd_ == nullptr) {
        if (menu != nullptr)
            ::DestroyMenu(menu); // a menu bar that no window took
        throw std::runtime_error("a window could not be made");
    }
    menuBar_ = menu;
    if (const unsigned actual = ::GetDpiForWindow(hwnd_); actual != 0)
        dpi_ = actual;
    makeIcons();
    fitClient(toDevicePixels(data.clientWidth, dpi_), toDevicePixels(data.clientHeight, dpi_));
    try {
        createControls();
    } catch (...) {
        closeFromCode(); // a control that could not be made; the menu bar goes with the window
        for (HICON icon : {bigIcon_, smallIcon_})
            if (icon != nullptr)
                ::DestroyIcon(icon);
        throw;
    }
}

Window::~Window()
{
    // hwnd_ is null if closeFromCode() has run before. The icons go after the window that shows
    // them, and the fonts last, with the member fonts_, when no control uses them any more.
    if (hwnd_ != nullptr)
        closeFromCode();
    for (HICON icon : {bigIcon_, smallIcon_})
        if (icon != nullptr)
            ::DestroyIcon(icon);
}

// The table's icon, else the program's, at the window's DPI; also as the
// window's own icons, which task bars ask for. Made again on a DPI change.
void Window::makeIcons()
{
    HICON big = nullptr, small = nullptr;
    if (data_.icon != nullptr) {
        big = iconOf(*data_.icon, ::GetSystemMetricsForDpi(SM_CXICON, dpi_));
        small = iconOf(*data_.icon, ::GetSystemMetricsForDpi(SM_CXSMICON, dpi_));
    }
    ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG,
                   reinterpret_cast<LPARAM>(big != nullptr ? big : reinterpret_cast<HICON>(::GetClassLongPtrW(hwnd_, GCLP_HICON))));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(small != nullptr ? small : reinterpret_cast<HICON>(::GetClassLongPtrW(hwnd_, GCLP_HICONSM))));
    for (HICON icon : {bigIcon_, smallIcon_})
        if (icon != nullptr)
            ::DestroyIcon(icon);
    bigIcon_ = big;
    smallIcon_ = small;
}

RECT Window::clientRectFor(unsigned dpi) const
{
    // The rectangle is grown outwards from a client area at (0, 0), so left and top come out
    // negative; the outer size is right - left by bottom - top.
    RECT r {0, 0, toDevicePixels(data_.clientWidth, dpi), toDevicePixels(data_.clientHeight, dpi)};
    ::AdjustWindowRectExForDpi(&r, kWindowStyle, !data_.menus.empty(), 0, dpi);
    return r;
}

void Window::fitClient(int width, int height)
{
    RECT r {0, 0, width, height};
    ::AdjustWindowRectExForDpi(&r, kWindowStyle, menuBar_ != nullptr, 0, dpi_);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame that Windows draws may differ from the computed one (a menu
    // bar on two lines, a frame not yet at the screen's DPI): corrected once.
    RECT client {};
    ::GetClientRect(hwnd_, &client);
    // Asked for a height of 400 and finding 380, this adds the missing 20 to the real outer
    // height, as just read from the window.
    if (client.right != width || client.bottom != height) {
        ::GetWindowRect(hwnd_, &r);
        ::SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left + width - client.right,
                       r.bottom - r.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HMENU Window::createMenus()
{
    if (data_.menus.empty())
        return nullptr;
    HMENU bar = ::CreateMenu();
    std::vector<std::pair<ControlId, HMENU>> popups;
    UINT id = kFirstMenuId;
    for (const Menu& m : data_.menus) {
        const std::wstring caption = widen(m.caption);
        HMENU owner = bar;
        if (m.parent.isSet()) {
            // validate() has seen that the parent is an item of the bar,
            // which comes first.
            auto it = std::find_if(popups.begin(), popups.end(), [&](const auto& p) { return p.first == m.parent; });
            if (it != popups.end())
                owner = it->second;
        }
        if (opensItems(data_, m)) {
            HMENU popup = ::CreatePopupMenu();
            popups.emplace_back(m.id, popup);
            ::AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), caption.c_str());
            menus_.push_back({&m, 0, bar});
        } else {
            ::AppendMenuW(owner, MF_STRING | (m.checked ? MF_CHECKED : MF_UNCHECKED), id, caption.c_str());
            menus_.push_back({&m, id, owner});
        }
        menuByKey_.emplace(ControlKey(m.id.value, m.index), menus_.size() - 1);
        ++id;
    }
    return bar;
}

void Window::createControls()
{
    const std::vector<const Control*> order = creationOrder(data_);
    items_.reserve(order.size());
    for (const Control* c : order) {
        const ControlKey key(c->id.value, c->index);
        byKey_.emplace(key, items_.size()); // validate() has seen each control once
        Item made {};
        made.row = c;
        made.twips = {c->left, c->top, c->width, c->height};
        made.points = c->font.points;
        items_.push_back(std::move(made));
    }

    const Control* previous = nullptr;
    UINT id = kFirstControlId;
    for (Item& it : items_) {
        const UINT controlId = id++; // the item's index from kFirstControlId
        const Control& c = *it.row;
        const bool groupContinues = previous != nullptr && c.kind == Kind::OptionButton
            && previous->kind == Kind::OptionButton && previous->container == c.container;
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (groupContinues ? 0 : WS_GROUP);
        DWORD exStyle = 0;
        const wchar_t* cls = L"BUTTON";
        const bool tabStop = c.tabIndex >= 0;
        switch (c.kind) {
        case Kind::CommandButton:
            // BS_NOTIFY: the window hears of focus changes (markDefaultButton).
            style |= BS_PUSHBUTTON | BS_NOTIFY | (tabStop ? WS_TABSTOP : 0);
            break;
        case Kind::OptionButton:
            style |= BS_AUTORADIOBUTTON | BS_NOTIFY; // the tab stop is set per group below
            break;
        case Kind::Frame:
            style |= BS_GROUPBOX;
            break;
        case Kind::Label:
            cls = L"STATIC";
            // One line, cut at the width, as on Linux.
            style |= SS_LEFTNOWORDWRAP | ((c.flags & Border) != 0 ? WS_BORDER : 0);
            break;
        case Kind::TextBox:
            cls = L"EDIT";
            exStyle |= WS_EX_CLIENTEDGE;
            style |= ES_LEFT | (tabStop ? WS_TABSTOP : 0);
            if ((c.flags & MultiLine) != 0)
                style |= ES_MULTILINE | ES_AUTOVSCROLL;
            else
                style |= ES_AUTOHSCROLL;
            if ((c.flags & Locked) != 0)
                style |= ES_READONLY;
            if ((c.flags & VScroll) != 0)
                style |= WS_VSCROLL;
            break;
        case Kind::ComboBox:
            cls = L"COMBOBOX";
            style |= CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | (tabStop ? WS_TABSTOP : 0);
            break;
        case Kind::Line:
            previous = &c;
            continue; // drawn by the window
        }
        const std::wstring caption = c.caption != nullptr && c.kind != Kind::ComboBox ? widen(c.caption) : std::wstring();
        it.hwnd = ::CreateWindowExW(exStyle, cls, caption.c_str(), style, 0, 0, 0, 0, hwnd_,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controlId)), instance(), nullptr);
        if (it.hwnd == nullptr)
            throw std::runtime_error(std::string("form ") + data_.name + ": control " + c.name + " could not be made");
        if (c.kind == Kind::Frame)
            // A themed group box draws its caption in the theme's colour,
            // whatever the system's colours are (black on a dark scheme's
            // black); drawn without the theme it takes the colours that
            // WM_CTLCOLORSTATIC gives, as the labels do.
            ::SetWindowTheme(it.hwnd, L" ", L" ");
        if (isMultiLineTextBox(c)) {
            // Its TextView, hidden until a text needs it.
            registerTextView();
            const DWORD viewStyle = WS_CHILD | WS_CLIPSIBLINGS | (tabStop ? WS_TABSTOP : 0)
                | ((c.flags & VScroll) != 0 ? WS_VSCROLL : 0);
            it.other = ::CreateWindowExW(WS_EX_CLIENTEDGE, TextViewClass, L"", viewStyle, 0, 0, 0, 0, hwnd_,
                                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controlId)), instance(), nullptr);
            if (it.other == nullptr)
                throw std::runtime_error(std::string("form ") + data_.name + ": control " + c.name + " could not be made");
        }
        if (c.accessibleName != nullptr) {
            it.accessibleName = widen(c.accessibleName);
            setAccessibleNameOf(it.hwnd, it.accessibleName);
            if (it.other != nullptr)
                setAccessibleNameOf(it.other, it.accessibleName);
        }
        if (c.kind == Kind::OptionButton && (c.flags & Selected) != 0)
            ::SendMessageW(it.hwnd, BM_SETCHECK, BST_CHECKED, 0);
        previous = &c;
    }
    for (const Item& it : items_)
        if (it.row->kind == Kind::OptionButton)
            fixTabStop(it.row->container);
    // Painted as the table stacks them (stackingOrder: a later row above an
    // earlier one, command buttons above all). Windows ties the dialog
    // manager's Tab and arrows to this order, so the window moves the focus
    // itself (navigate).
    for (ControlKey key : stackingOrder(data_))
        if (HWND hwnd = item(key).hwnd; hwnd != nullptr)
            ::SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    layout();
}

// Goes through the dialog manager and not SetFocus, so that its own record of the focus and of the
// default button keeps up. TRUE says that wParam is a window and not a direction.
void Window::focus(HWND control)
{
    ::SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    // The dialog manager selects the whole text of a text box it focuses;
    // on Linux the text stays unselected, the caret at its start.
    if (isEditClass(control))
        ::SendMessageW(control, EM_SETSEL, 0, 0);
}

// The focused command button is the one drawn as the default, and none
// elsewhere; the dialog manager keeps no default of its own (DM_SETDEFID 0),
// so that it never brings one back when the focus leaves a button.
void Window::markDefaultButton()
{
    HWND focused = ::GetFocus();
    if (::SendMessageW(hwnd_, DM_GETDEFID, 0, 0) != 0)
        ::SendMessageW(hwnd_, DM_SETDEFID, 0, 0);
    for (const Item& it : items_) {
        if (it.row->kind != Kind::CommandButton || it.hwnd == nullptr)
            continue;
        const LONG type = ::GetWindowLongW(it.hwnd, GWL_STYLE) & BS_TYPEMASK;
        const LONG wanted = it.hwnd == focused ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if (type != wanted)
            ::SendMessageW(it.hwnd, BM_SETSTYLE, static_cast<WPARAM>(wanted), TRUE);
    }
}

// Enter presses the focused command button, whatever the dialog manager
// thinks the default one is.
bool Window::pressFocusedButton()
{
    HWND focused = ::GetFocus();
    for (const Item& it : items_)
        if (it.row->kind == Kind::CommandButton && it.hwnd == focused && ::IsWindowEnabled(focused)
            && ::IsWindowVisible(focused)) {
            markDefaultButton();
            ::SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(focused), BN_CLICKED),
                           reinterpret_cast<LPARAM>(focused));
            return true;
        }
    return false;
}

bool Window::enter(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN || (::GetKeyState(VK_MENU) & 0x8000) != 0)
        return false;
    return pressFocusedButton();
}

bool Window::navigate(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || (::GetKeyState(VK_MENU) & 0x8000) != 0 || (::GetKeyState(VK_CONTROL) & 0x8000) != 0)
        return false;
    HWND focused = ::GetFocus();
    const auto at = std::find_if(items_.begin(), items_.end(), [focused](const Item& it) { return it.hwnd == focused; });
    std::optional<ControlKey> from;
    if (at != items_.end())
        from = keyOf(*at->row);
    Key key = Key::Other;
    switch (msg.wParam) {
    case VK_TAB: key = Key::Tab; break;
    case VK_UP: key = Key::Up; break;
    case VK_DOWN: key = Key::Down; break;
    case VK_LEFT: key = Key::Left; break;
    case VK_RIGHT: key = Key::Right; break;
    default: return false;
    }
    const KeyOutcome outcome = keyOutcome(data_, from, key, (::GetKeyState(VK_SHIFT) & 0x8000) != 0, *this);
    if (outcome.action == KeyAction::MoveFocus) {
        if (outcome.target)
            focus(item(*outcome.target).hwnd);
        return true;
    }
    if (outcome.action != KeyAction::SelectOption)
        return false;
    if (outcome.target) {
        focus(item(*outcome.target).hwnd);
        setSelected(*outcome.target, true);
        events_.clicked(*outcome.target);
    }
    return true;
}

void Window::layout()
{
    // The font has to come before the place: place() measures the selection field of a combo box,
    // and its height depends on the font.
    for (Item& it : items_) {
        applyFont(it);
        place(it);
    }
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void Window::applyFont(Item& it)
{
    if (it.hwnd == nullptr)
        return;
    const Font& f = it.row->font;
    HFONT font = fonts_.get(f.face, it.points, f.bold, dpi_);
    if (reinterpret_cast<HFONT>(::SendMessageW(it.hwnd, WM_GETFONT, 0, 0)) == font)
        return;
    emptyBeforeLayout(it);
    ::SendMessageW(it.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (it.refill)
        refillLater();
}

// A text box's text, with its long lines broken into rows at its width.
// The EDIT then lays out only short lines. Where the box was scrolled, the
// line at its top stays there.
void Window::fill(Item& it)
{
    it.refill = false;
    if (!isEditClass(it.hwnd))
        return;
    RECT r {};
    ::SendMessageW(it.hwnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(it.hwnd, WM_GETFONT, 0, 0));
    const std::wstring shown = rowsForEdit(it.hwnd, font, it.text, r.right - r.left, it.breaks);
    ::SetWindowTextW(it.hwnd, shown.c_str());
    if (it.top > 0) {
        const std::size_t at = it.top + 2 * static_cast<std::size_t>(std::upper_bound(it.breaks.begin(), it.breaks.end(), it.top) - it.breaks.begin());
        const LRESULT line = ::SendMessageW(it.hwnd, EM_LINEFROMCHAR, static_cast<WPARAM>(at), 0);
        ::SendMessageW(it.hwnd, EM_LINESCROLL, 0, line);
        it.top = 0;
    }
}

// Before a text box changes its size or font: emptied, and given its text
// again once the layout is done (kRefill), so that the EDIT does not lay out
// the old rows for every step on the way.
void Window::emptyBeforeLayout(Item& it)
{
    if (!isMultiLineTextBox(*it.row) || it.refill || it.text.empty() || !isEditClass(it.hwnd))
        return;
    // Where the line at the top begins in the text, without the breaks.
    const LRESULT first = ::SendMessageW(it.hwnd, EM_GETFIRSTVISIBLELINE, 0, 0);
    const auto shownAt = static_cast<std::size_t>(std::max<LRESULT>(0, ::SendMessageW(it.hwnd, EM_LINEINDEX, static_cast<WPARAM>(first), 0)));
    std::size_t before = 0;
    while (before < it.breaks.size() && it.breaks[before] + 2 * (before + 1) <= shownAt)
        ++before;
    it.top = shownAt >= 2 * before ? shownAt - 2 * before : 0;
    it.refill = true;
    ::SetWindowTextW(it.hwnd, L"");
}

// The text box as the EDIT (view false) or as its TextView, in the same
// place, with the same font, focus and visibility.
void Window::showIn(Item& it, bool view)
{
    if (it.other == nullptr || isEditClass(it.hwnd) != view)
        return;
    HWND old = it.hwnd;
    const bool visible = shownInWindow(old);
    const bool focused = ::GetFocus() == old;
    std::swap(it.hwnd, it.other);
    RECT r {};
    ::GetWindowRect(old, &r);
    ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    ::SendMessageW(it.hwnd, WM_SETFONT, ::SendMessageW(old, WM_GETFONT, 0, 0), FALSE);
    ::SetWindowPos(it.hwnd, old, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
    if (visible)
        ::ShowWindow(it.hwnd, SW_SHOWNA);
    if (focused)
        focus(it.hwnd);
    ::ShowWindow(old, SW_HIDE);
    ::SetWindowTextW(old, L"");
    it.breaks.clear();
    it.refill = false;
}

void Window::refillLater()
{
    MSG pending;
    if (!::PeekMessageW(&pending, hwnd_, kRefill, kRefill, PM_NOREMOVE))
        ::PostMessageW(hwnd_, kRefill, 0, 0);
}

void Window::place(Item& it)
{
    if (it.hwnd == nullptr)
        return;
    int left = it.twips.left, top = it.twips.top;
    if (it.row->container.isSet())
        for (const Item& frame : items_)
            if (frame.row->kind == Kind::Frame && frame.row->id == it.row->container) {
                left += frame.twips.left;
                top += frame.twips.top;
            }
    const int x = toDevicePixels(left, dpi_), y = toDevicePixels(top, dpi_);
    const int w = toDevicePixels(it.twips.width, dpi_), h = toDevicePixels(it.twips.height, dpi_);
    if (it.row->kind == Kind::ComboBox) {
        // The height is the closed list's; the drop-down below it is as
        // high as eight entries.
        ::SetWindowPos(it.hwnd, nullptr, x, y, w, h * 9, SWP_NOZORDER | SWP_NOACTIVATE);
        // The closed height follows the selection field's: set that so that
        // the whole is as high as the table says. It never gets lower than
        // the font's line, which a large font at a small height decides.
        RECT shown {};
        ::GetWindowRect(it.hwnd, &shown);
        const int field = static_cast<int>(::SendMessageW(it.hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
        const int wanted = field + h - (shown.bottom - shown.top);
        if (wanted > 0 && wanted != field)
            ::SendMessageW(it.hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted);
        return;
    }
    if (isMultiLineTextBox(*it.row)) {
        RECT now {};
        ::GetWindowRect(it.hwnd, &now);
        if (now.right - now.left != w || now.bottom - now.top != h)
            emptyBeforeLayout(it);
    }
    ::SetWindowPos(it.hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    if (it.refill)
        refillLater();
}

void Window::fitLabel(Item& it)
{
    HDC dc = ::GetDC(it.hwnd);
    // A fresh DC has the system's font, so the label's own is selected for measuring, and the old
    // one is put back before the DC is released.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(it.hwnd, WM_GETFONT, 0, 0)));
    const int length = ::GetWindowTextLengthW(it.hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(it.hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    // DT_CALCRECT draws nothing and only extends r to the size of the text.
    RECT r {0, 0, 0, 0};
    ::DrawTextW(dc, text.c_str(), length, &r, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(dc, old);
    ::ReleaseDC(it.hwnd, dc);
    const int border = (it.row->flags & Border) != 0 ? 2 * ::GetSystemMetricsForDpi(SM_CXBORDER, dpi_) : 0;
    // Stored in twips, so that place() and a later DPI change work from it. No pixel is lost on
    // the way: 67 at 96 dpi are 1005 twips, and these are 67 again. Left and top stay, so the
    // label grows to the right and downwards.
    it.twips.width = toTwipsAt(r.right - r.left + border, dpi_);
    it.twips.height = toTwipsAt(r.bottom - r.top + border, dpi_);
    place(it);
}

void Window::fixTabStop(ControlId container)
{
    std::optional<ControlKey> stop;
    for (const Item& it : items_)
        if (it.row->kind == Kind::OptionButton && it.row->container == container) {
            stop = groupTabStop(data_, keyOf(*it.row), *this);
            break;
        }
    for (Item& it : items_) {
        if (it.row->kind != Kind::OptionButton || it.row->container != container)
            continue;
        const LONG style = ::GetWindowLongW(it.hwnd, GWL_STYLE);
        const LONG wanted = stop == keyOf(*it.row) && it.row->tabIndex >= 0 ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
        if (wanted != style)
            ::SetWindowLongW(it.hwnd, GWL_STYLE, wanted);
    }
}

bool Window::shown(ControlKey key) const
{
    const Item& it = item(key);
    if (it.hwnd == nullptr || !shownInWindow(it.hwnd) || !::IsWindowEnabled(it.hwnd))
        return false;
    if (it.row->container.isSet())
        for (const Item& f : items_)
            if (f.row->kind == Kind::Frame && f.row->id == it.row->container && !shownInWindow(f.hwnd))
                return false;
    return true;
}

Bounds Window::place(ControlKey key) const
{
    return item(key).twips;
}

void Window::paintLines(HDC dc)
{
    for (const Item& it : items_) {
        if (it.row->kind != Kind::Line)
            continue;
        const COLORREF colour = chooseTextColour(it.row->colour.set, colourOf(it.row->colour), ::GetSysColor(COLOR_BTNTEXT),
                                                 ::GetSysColor(COLOR_BTNFACE), highContrastOn());
        const int width = std::max(1, static_cast<int>(dpi_ / 96));
        HPEN pen = ::CreatePen(PS_SOLID, width, colour);
        HGDIOBJ old = ::SelectObject(dc, pen);
        // A line's row holds its two end points: (left, top) and (width, height).
        ::MoveToEx(dc, toDevicePixels(it.twips.left, dpi_), toDevicePixels(it.twips.top, dpi_), nullptr);
        ::LineTo(dc, toDevicePixels(it.twips.width, dpi_), toDevicePixels(it.twips.height, dpi_));
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }
}

Window* Window::of(HWND hwnd)
{
    if (hwnd == nullptr)
        return nullptr;
    // A message is often for a control, and its root is the form. The class name is checked before
    // the user data is read, because in a window of another class that value would be no Window
    // pointer.
    HWND root = ::GetAncestor(hwnd, GA_ROOT);
    wchar_t name[32] {};
    if (root == nullptr || ::GetClassNameW(root, name, 32) == 0 || lstrcmpW(name, kClassName) != 0)
        return nullptr;
    return reinterpret_cast<Window*>(::GetWindowLongPtrW(root, GWLP_USERDATA));
}

LRESULT CALLBACK Window::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first message that carries the creation argument. Messages sent before it find no
    // pointer and get the default treatment below.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Also true once closeFromCode() has begun; from then on no event goes out.
    if (self == nullptr || self->hwnd_ != hwnd)
        return ::DefDlgProcW(hwnd, message, wParam, lParam);
    return self->handleMessage(message, wParam, lParam);
}

LRESULT Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (lParam == 0 && code == 0) { // a menu item
            for (const MenuItem& m : menus_)
                if (m.id == id && id != 0) {
                    events_.clicked(ControlKey(m.row->id.value, m.row->index));
                    return 0;
                }
            return 0;
        }
        if (id < kFirstControlId || id >= kFirstControlId + items_.size())
            return 0; // IDOK and IDCANCEL of Enter and Escape: no default or cancel button
        Item& it = items_[id - kFirstControlId];
        if (it.hwnd == nullptr || it.hwnd != reinterpret_cast<HWND>(lParam))
            return 0;
        const Kind kind = it.row->kind;
        if (((kind == Kind::CommandButton || kind == Kind::OptionButton) && (code == BN_SETFOCUS || code == BN_KILLFOCUS))
            || (kind == Kind::TextBox && code == EN_SETFOCUS) || (kind == Kind::ComboBox && code == CBN_SETFOCUS)) {
            markDefaultButton();
            return 0;
        }
        if ((kind == Kind::CommandButton || kind == Kind::OptionButton) && code == BN_CLICKED) {
            if (kind == Kind::OptionButton) {
                if (::SendMessageW(it.hwnd, BM_GETCHECK, 0, 0) != BST_CHECKED)
                    setSelected(ControlKey(it.row->id.value, it.row->index), true);
                fixTabStop(it.row->container);
            }
            events_.clicked(ControlKey(it.row->id.value, it.row->index));
        } else if (kind == Kind::ComboBox && code == CBN_SELCHANGE) {
            events_.clicked(ControlKey(it.row->id.value, it.row->index));
        }
        return 0;
    }
    case WM_CLOSE:
        events_.closedByUser();
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        if (message == WM_SIZE)
            events_.geometryChanged();
        break;
    case WM_DPICHANGED: {
        // Windows' suggested rectangle first; the client area keeps its
        // size in twips, corrected where the new frame differs from the
        // one Windows expected.
        RECT client {};
        ::GetClientRect(hwnd_, &client);
        const unsigned old = dpi_;
        dpi_ = HIWORD(wParam);
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        const int width = toDevicePixels(toTwipsAt(client.right, old), dpi_);
        const int height = toDevicePixels(toTwipsAt(client.bottom, old), dpi_);
        RECT now {};
        ::GetClientRect(hwnd_, &now);
        if (now.right != width || now.bottom != height)
            fitClient(width, height);
        makeIcons();
        layout();
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        HWND control = reinterpret_cast<HWND>(lParam);
        for (const Item& it : items_)
            if (it.hwnd == control) {
                // A read-only text box keeps the colours of a text field, the
                // rest those of the window's face.
                const bool field = isEditClass(control);
                const int background = field ? COLOR_WINDOW : COLOR_BTNFACE;
                ::SetTextColor(dc, textColour(it, ::GetSysColor(background)));
                ::SetBkColor(dc, ::GetSysColor(background));
                if (!field)
                    ::SetBkMode(dc, TRANSPARENT);
                return reinterpret_cast<LRESULT>(::GetSysColorBrush(background));
            }
        break;
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
        // New colours or high contrast: the controls hear of it too, and
        // everything is drawn again.
        if (message == WM_SYSCOLORCHANGE)
            for (const Item& it : items_)
                if (it.hwnd != nullptr)
                    ::SendMessageW(it.hwnd, message, wParam, lParam);
        ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        break;
    case WM_ACTIVATE: {
        // The dialog manager gives the focus back to the control that had
        // it; the default button's look follows.
        const LRESULT done = ::DefDlgProcW(hwnd_, message, wParam, lParam);
        if (LOWORD(wParam) != WA_INACTIVE)
            markDefaultButton();
        return done;
    }
    case kRefill:
        for (Item& it : items_)
            if (it.refill)
                fill(it);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd_, &ps);
        paintLines(dc);
        ::EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_DESTROY:
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return ::DefDlgProcW(hwnd_, message, wParam, lParam);
}

// UpdateWindow has the form painted at once, without waiting for the message loop to reach
// WM_PAINT.
void Window::display()
{
    ::ShowWindow(hwnd_, SW_SHOW);
    ::UpdateWindow(hwnd_);
}

void Window::bringToFront()
{
    ::ShowWindow(hwnd_, SW_SHOW);
    ::SetForegroundWindow(hwnd_);
}

void Window::activate()
{
    ::SetForegroundWindow(hwnd_);
    ::SetActiveWindow(hwnd_);
}

void Window::closeFromCode()
{
    // Both links between object and window are cut before DestroyWindow, as that sends further
    // messages, which must raise no events. The child controls and the menu bar are destroyed with
    // the window; the object itself lives on, and isVisible() answers false.
    HWND hwnd = hwnd_;
    hwnd_ = nullptr; // reports nothing from now on
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    ::DestroyWindow(hwnd);
}

bool Window::isVisible() const
{
    return hwnd_ != nullptr && ::IsWindowVisible(hwnd_) == TRUE;
}

namespace {
std::wstring windowText(HWND hwnd)
{
    const int length = ::GetWindowTextLengthW(hwnd);
    // One character more for the null that GetWindowTextW writes. The length asked for beforehand
    // may be too high, so the text is cut to what was really copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    return text;
}
} // namespace

std::string Window::caption() const
{
    return narrow(windowText(hwnd_));
}

void Window::setCaption(std::string_view text)
{
    ::SetWindowTextW(hwnd_, widen(text).c_str());
}

// Measured on the real window, so the frame and any resizing by the user are in it. The result
// moves in whole pixels: at 96 dpi it is a multiple of 15 twips.
int Window::outerWidth() const
{
    RECT r {};
    ::GetWindowRect(hwnd_, &r);
    return toTwipsAt(r.right - r.left, dpi_);
}

int Window::outerHeight() const
{
    RECT r {};
    ::GetWindowRect(hwnd_, &r);
    return toTwipsAt(r.bottom - r.top, dpi_);
}

// An unknown key throws, so callers need no test for null. The reference stays good, as items_
// does not grow after construction.
Window::Item& Window::item(ControlKey key)
{
    auto it = byKey_.find(key);
    if (it == byKey_.end())
        throw std::logic_error(std::string("form ") + data_.name + ": no such control");
    return items_[it->second];
}

const Window::Item& Window::item(ControlKey key) const
{
    // The other overload only looks up, so nothing is changed through the cast.
    return const_cast<Window*>(this)->item(key);
}

const Window::MenuItem& Window::menuItem(ControlKey key) const
{
    auto it = menuByKey_.find(key);
    if (it == menuByKey_.end())
        throw std::logic_error(std::string("form ") + data_.name + ": no such menu item");
    return menus_[it->second];
}

HWND Window::control(ControlKey key) const
{
    return item(key).hwnd;
}

std::string Window::text(ControlKey key) const
{
    const Item& it = item(key);
    if (isMultiLineTextBox(*it.row))
        return narrow(it.text);
    return narrow(windowText(it.hwnd));
}

COLORREF Window::textColour(const Item& it, COLORREF background) const
{
    const int system = isEditClass(it.hwnd) ? COLOR_WINDOWTEXT : COLOR_BTNTEXT;
    return chooseTextColour(it.row->colour.set, colourOf(it.row->colour), ::GetSysColor(system), background,
                            highContrastOn());
}

void Window::setText(ControlKey key, std::string_view text)
{
    putText(key, widen(text));
}

void Window::setTextUtf16(ControlKey key, std::u16string text)
{
    // wchar_t is UTF-16 here: the code units as they are.
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    putText(key, std::wstring(text.begin(), text.end()));
}

void Window::putText(ControlKey key, std::wstring wide)
{
    Item& it = item(key);
    if (isMultiLineTextBox(*it.row)) {
        it.text = std::move(wide);
        it.top = 0;
        const bool view = it.other != nullptr
            && (it.text.size() > EditChars
                || missingGlyphs(it.hwnd, reinterpret_cast<HFONT>(::SendMessageW(it.hwnd, WM_GETFONT, 0, 0)), it.text)
                    > EditMissingGlyphs);
        showIn(it, view);
        if (view)
            ::SetWindowTextW(it.hwnd, it.text.c_str());
        else
            fill(it);
        refreshDescription();
        return;
    }
    ::SetWindowTextW(it.hwnd, wide.c_str());
    if (it.row->kind == Kind::Label && (it.row->flags & AutoSize) != 0)
        fitLabel(it);
    refreshDescription();
}

Bounds Window::bounds(ControlKey key) const
{
    return item(key).twips;
}

void Window::setBounds(ControlKey key, Bounds twips)
{
    Item& it = item(key);
    it.twips = twips;
    if (it.row->kind == Kind::Line)
        ::InvalidateRect(hwnd_, nullptr, TRUE);
    place(it);
    refreshDescription();
}

void Window::setVisible(ControlKey key, bool visible)
{
    Item& it = item(key);
    const bool hadFocus = ::GetFocus() == it.hwnd;
    ::ShowWindow(it.hwnd, visible ? SW_SHOWNA : SW_HIDE);
    if (it.row->kind == Kind::OptionButton)
        fixTabStop(it.row->container);
    if (hadFocus && !visible) {
        if (const std::optional<ControlKey> next = focusAfterHiding(data_, key, *this))
            focus(item(*next).hwnd);
    }
    refreshDescription();
}

void Window::setFontSize(ControlKey key, double points)
{
    Item& it = item(key);
    // Kept in the item so that layout() uses it again after a DPI change. The control's bounds
    // stay as they are.
    it.points = points;
    applyFont(it);
}

void Window::setAccessibleName(ControlKey key, std::string_view text)
{
    Item& it = item(key);
    it.accessibleName = widen(text);
    setAccessibleNameOf(it.hwnd, it.accessibleName);
}

void Window::setFocus(ControlKey key)
{
    focus(item(key).hwnd);
}

bool Window::takesTabFocus(ControlKey key) const
{
    const Item& it = item(key);
    // The tests of navigate(), but with the control's own style bit in place of IsWindowVisible,
    // so the answer also holds before the form is shown.
    return it.hwnd != nullptr && shownInWindow(it.hwnd) && ::IsWindowEnabled(it.hwnd)
        && (::GetWindowLongW(it.hwnd, GWL_STYLE) & WS_TABSTOP) != 0;
}

void Window::setOpeningFocus(ControlKey key)
{
    described_ = item(key).hwnd;
    description_.clear();
    refreshDescription();
    setFocus(key);
}

std::string Window::description() const
{
    return readingOrder(data_, [this](const Control& row) -> std::optional<Showing> {
        const Item& it = item({row.id.value, row.index});
        if (it.hwnd == nullptr || !shownInWindow(it.hwnd))
            return std::nullopt;
        return Showing{it.twips, narrow(windowText(it.hwnd))};
    });
}

// The opening control's description follows what the labels say: a label
// set after the window opened (the result window's answers) is heard too.
void Window::refreshDescription()
{
    if (described_ == nullptr)
        return;
    std::wstring now = widen(description());
    if (now == description_)
        return;
    description_ = std::move(now);
    setAccessibleProperty(described_, PROPID_ACC_DESCRIPTION, description_, EVENT_OBJECT_DESCRIPTIONCHANGE);
}

bool Window::selected(ControlKey key) const
{
    return ::SendMessageW(item(key).hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Window::setSelected(ControlKey key, bool selected)
{
    Item& it = item(key);
    // BM_SETCHECK changes only the button it is sent to, so the rest of the group is unchecked
    // here. Taking a selection away leaves the others alone; the group may then have none, and
    // fixTabStop falls back to its first shown option.
    if (selected)
        for (Item& o : items_)
            if (&o != &it && o.row->kind == Kind::OptionButton && o.row->container == it.row->container)
                ::SendMessageW(o.hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessageW(it.hwnd, BM_SETCHECK, selected ? BST_CHECKED : BST_UNCHECKED, 0);
    fixTabStop(it.row->container);
}

void Window::clearList(ControlKey key)
{
    ::SendMessageW(item(key).hwnd, CB_RESETCONTENT, 0, 0);
}

// The temporary from widen() lives until SendMessageW returns, which is long enough: a list with
// CBS_HASSTRINGS keeps its own copy.
void Window::addItem(ControlKey key, std::string_view text)
{
    ::SendMessageW(item(key).hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(text).c_str()));
}

int Window::listCount(ControlKey key) const
{
    return static_cast<int>(::SendMessageW(item(key).hwnd, CB_GETCOUNT, 0, 0));
}

int Window::listPosition(ControlKey key) const
{
    // Positions count from 0; CB_ERR, which is -1, means that nothing is chosen, and
    // setListPosition() with -1 brings that about.
    return static_cast<int>(::SendMessageW(item(key).hwnd, CB_GETCURSEL, 0, 0));
}

void Window::setListPosition(ControlKey key, int position)
{
    ::SendMessageW(item(key).hwnd, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

void Window::setLineX2(ControlKey key, int twips)
{
    // For a line this field is the x of the second end point and not a length: from left 120 to
    // 1440 here, the line ends at 1440, not at 1560.
    item(key).twips.width = twips;
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

bool Window::checked(ControlKey menu) const
{
    const MenuItem& m = menuItem(menu);
    return (::GetMenuState(m.owner, m.id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void Window::setChecked(ControlKey menu, bool checked)
{
    // Found by command identifier, so this is for plain items; a popup's entry has 0 there.
    const MenuItem& m = menuItem(menu);
    ::CheckMenuItem(m.owner, m.id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool preTranslate(MSG& msg)
{
    Window* window = Window::of(msg.hwnd);
    if (window == nullptr)
        return false;
    const bool key = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR;
    // Escape presses nothing; it only closes an open drop-down list.
    if (key && msg.wParam == VK_ESCAPE) {
        wchar_t cls[16] {};
        ::GetClassNameW(msg.hwnd, cls, 16);
        if (lstrcmpiW(cls, L"ComboBox") != 0 || ::SendMessageW(msg.hwnd, CB_GETDROPPEDSTATE, 0, 0) == FALSE)
            return true;
    }
    // Alt+F4 closes the window whatever has the focus: Wine's drop-down
    // list keeps it to itself.
    if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4) {
        ::SendMessageW(window->handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    if (window->enter(msg) || window->navigate(msg))
        return true;
    if (msg.message == WM_CHAR && msg.wParam == L'\t')
        return true; // the Tab that navigate took
    // A letter without Alt is no access key.
    const bool plainLetter = msg.message == WM_CHAR && msg.wParam > L' ' && msg.wParam != 0x7F;
    return !plainLetter && ::IsDialogMessageW(window->handle(), &msg);
}

} // namespace forms::win32
