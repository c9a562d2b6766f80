// SPDX-License-Identifier: MIT
// The end-to-end tests' hands and eyes under Wine: a Win32 program that
// reads the program's windows through the Win32 API and types with
// SendInput. Texts in and out are UTF-8.
//   driver dump TITLE       the window's client size and where the client
//                           area lies on the screen, then every control, one
//                           line each: CLASS|TEXT|x,y,w,h|flags, where the
//                           rectangle is in pixels of the client area and
//                           flags are checked, hidden, focus, tabstop,
//                           default (drawn as the default button); then
//                           |name=NAME|desc=DESCRIPTION|role=ROLE, what a
//                           screen reader gets through MSAA
//                           (AccessibleObjectFromWindow: get_accName,
//                           get_accDescription, get_accRole; "?" where the
//                           object or the property is missing)
//   driver keys TITLE KEY...  brings the window to the front and types:
//                           tab, shift+tab, up, down, left, right, enter,
//                           escape, space, f4, alt+LETTER, alt+f4 or a letter
//   driver wait TITLE [MS]  waits, MS milliseconds at most (a minute unless
//                           given), until a window of that title is shown
//                           (looking every 5 ms)
//   driver windows          the titles of the shown top-level windows
//   driver menus TITLE      the screen rectangles (x,y,w,h) of the window's
//                           menu bar and of every shown pop-up menu:
//                           bar|RECT, popup|RECT
//   driver window TITLE     the window's screen rectangle, and where its
//                           client area starts on the screen:
//                           window|RECT, client|x,y
//   driver propservices     "yes" where the system's accessibility property
//                           service (IAccPropServices) sets a window's
//                           name, else "no"
//   driver open TITLE KEY NEW  types KEY into TITLE and prints, in ms from
//                           the key, when a window titled NEW was shown and
//                           when it had settled: its text box answering
//                           within 50 ms, with the same text length,
//                           nonzero, for 300 ms (a benchmark's figure)
// An argument "=x" followed by hexadecimal digits is those bytes of UTF-8: so
// Japanese titles reach the driver whatever the Unix locale's character set
// (Wine reads the command line in it, and C has no Japanese).
// Status 0 when done, 1 when no shown window has that title, 2 for usage.
#include "forms/win32/Text.h"

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include <windows.h>
#include <oleacc.h>

namespace {

using forms::win32::narrow;

struct Search {
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK matchTitle(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    if (!::IsWindowVisible(hwnd))
        return TRUE;
    wchar_t text[512] {};
    ::GetWindowTextW(hwnd, text, 512);
    if (search->title == text) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK printTitle(HWND hwnd, LPARAM)
{
    wchar_t text[512] {};
    if (::IsWindowVisible(hwnd) && ::GetWindowTextW(hwnd, text, 512) > 0)
        std::printf("%s\n", narrow(text).c_str());
    return TRUE;
}

HWND findWindow(const std::wstring& title)
{
    Search search {title};
    ::EnumWindows(matchTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring textOf(HWND hwnd)
{
    wchar_t text[4096] {};
    // WM_GETTEXT works across processes for every class we read.
    ::SendMessageW(hwnd, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text));
    return text;
}

// The shown item of a drop-down list.
std::wstring comboText(HWND hwnd)
{
    const LRESULT at = ::SendMessageW(hwnd, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR)
        return {};
    const LRESULT length = ::SendMessageW(hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::SendMessageW(hwnd, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The control's accessible name, description and role (MSAA), as a screen
// reader asks for them.
struct Accessible {
    std::wstring name = L"?";
    std::wstring description = L"?";
    long role = 0;
};

Accessible accessibleOf(HWND hwnd)
{
    Accessible out;
    IAccessible* acc = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                            reinterpret_cast<void**>(&acc)))
        || acc == nullptr)
        return out;
    VARIANT self {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    out.name.clear();
    if (SUCCEEDED(acc->get_accName(self, &text)) && text != nullptr)
        out.name = text;
    ::SysFreeString(text);
    text = nullptr;
    if (acc->get_accDescription(self, &text) == S_OK && text != nullptr)
        out.description = text;
    ::SysFreeString(text);
    VARIANT role {};
    if (SUCCEEDED(acc->get_accRole(self, &role)) && role.vt == VT_I4)
        out.role = role.lVal;
    acc->Release();
    return out;
}

std::wstring oneLine(std::wstring text)
{
    for (wchar_t& c : text)
        if (c == L'\r' || c == L'\n' || c == L'|')
            c = c == L'|' ? L'/' : L'~';
    return text;
}

struct DumpState {
    HWND top;
    HWND focus;
};

BOOL CALLBACK dumpChild(HWND hwnd, LPARAM param)
{
    const auto* state = reinterpret_cast<DumpState*>(param);
    if (::GetParent(hwnd) != state->top)
        return TRUE;
    wchar_t cls[64] {};
    ::GetClassNameW(hwnd, cls, 64);
    const std::wstring klass = cls;
    const std::wstring text = oneLine(klass == L"ComboBox" ? comboText(hwnd) : textOf(hwnd));
    RECT r {};
    ::GetWindowRect(hwnd, &r);
    ::MapWindowPoints(nullptr, state->top, reinterpret_cast<POINT*>(&r), 2);
    const LONG style = ::GetWindowLongW(hwnd, GWL_STYLE);
    std::string flags;
    const LONG type = style & BS_TYPEMASK;
    if (klass == L"Button" && (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON)
        && ::SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED)
        flags += " checked";
    if ((style & WS_VISIBLE) == 0)
        flags += " hidden";
    if (hwnd == state->focus)
        flags += " focus";
    if ((style & WS_TABSTOP) != 0)
        flags += " tabstop";
    if (klass == L"Button" && type == BS_DEFPUSHBUTTON)
        flags += " default";
    const Accessible acc = accessibleOf(hwnd);
    std::printf("%s|%s|%ld,%ld,%ld,%ld|%s|name=%s|desc=%s|role=%ld\n", narrow(klass).c_str(), narrow(text).c_str(),
                r.left, r.top, r.right - r.left, r.bottom - r.top, flags.empty() ? "" : flags.c_str() + 1,
                narrow(oneLine(acc.name)).c_str(), narrow(oneLine(acc.description)).c_str(), acc.role);
    return TRUE;
}

int dump(HWND top)
{
    GUITHREADINFO info {};
    info.cbSize = sizeof(info);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(top, nullptr), &info);
    RECT client {};
    ::GetClientRect(top, &client);
    POINT origin {0, 0};
    ::ClientToScreen(top, &origin);
    std::printf("client|%ld,%ld|%ld,%ld\n", client.right, client.bottom, origin.x, origin.y);
    DumpState state {top, info.hwndFocus};
    ::EnumChildWindows(top, dumpChild, reinterpret_cast<LPARAM>(&state));
    return 0;
}

void press(std::vector<INPUT>& inputs, WORD vk, bool up)
{
    INPUT in {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT)
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    inputs.push_back(in);
}

bool keyOf(const std::wstring& name, WORD& vk)
{
    static const struct {
        const wchar_t* name;
        WORD vk;
    } named[] = {{L"tab", VK_TAB}, {L"up", VK_UP}, {L"down", VK_DOWN}, {L"left", VK_LEFT}, {L"right", VK_RIGHT},
                 {L"enter", VK_RETURN}, {L"escape", VK_ESCAPE}, {L"space", VK_SPACE}, {L"f4", VK_F4}};
    for (const auto& k : named)
        if (name == k.name) {
            vk = k.vk;
            return true;
        }
    if (name.size() == 1 && iswalnum(name[0])) {
        vk = static_cast<WORD>(towupper(name[0]));
        return true;
    }
    return false;
}

// The keys go to the foreground window, so wait until the window asked
// for is it: under load Wine takes a while to switch, and keys sent
// before then reach the window that was in front.
bool toFront(HWND top)
{
    ::SetForegroundWindow(top);
    for (int i = 0; ::GetForegroundWindow() != top; ++i) {
        if (i == 12000) {
            std::fprintf(stderr, "driver: the window did not come to the front within a minute\n");
            return false;
        }
        if (i % 200 == 199)
            ::SetForegroundWindow(top);
        ::Sleep(5);
    }
    return true;
}

// Types the keys; pause ms after each.
int keys(HWND top, int count, wchar_t** names, DWORD pause = 150)
{
    if (!toFront(top))
        return 1;
    for (int i = 0; i < count; ++i) {
        std::wstring name = names[i];
        std::vector<WORD> modifiers;
        for (const auto& [prefix, vk] : {std::pair(L"alt+", VK_MENU), std::pair(L"shift+", VK_SHIFT)})
            if (name.rfind(prefix, 0) == 0) {
                modifiers.push_back(static_cast<WORD>(vk));
                name.erase(0, std::wcslen(prefix));
            }
        WORD vk = 0;
        if (!keyOf(name, vk)) {
            std::fprintf(stderr, "driver: no key %s\n", narrow(names[i]).c_str());
            return 2;
        }
        std::vector<INPUT> inputs;
        for (WORD m : modifiers)
            press(inputs, m, false);
        press(inputs, vk, false);
        press(inputs, vk, true);
        for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
            press(inputs, *m, true);
        ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        ::Sleep(pause); // one key at a time, as a player types
    }
    return 0;
}

void printRect(const char* what, const RECT& r)
{
    std::printf("%s|%ld,%ld,%ld,%ld\n", what, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

BOOL CALLBACK printPopup(HWND hwnd, LPARAM)
{
    wchar_t cls[16] {};
    ::GetClassNameW(hwnd, cls, 16);
    RECT r {};
    if (::IsWindowVisible(hwnd) && std::wcscmp(cls, L"#32768") == 0 && ::GetWindowRect(hwnd, &r))
        printRect("popup", r);
    return TRUE;
}

int menus(HWND top)
{
    MENUBARINFO bar {};
    bar.cbSize = sizeof(bar);
    if (::GetMenuBarInfo(top, static_cast<LONG>(OBJID_MENU), 0, &bar)) {
        printRect("bar", bar.rcBar);
    } else if (::GetWindowLongPtrW(top, GWLP_ID) != 0 || ::GetMenu(top) != nullptr) {
        // Wine gives another process's menu bar no information: the bar is
        // the strip of a menu's height above the client area.
        POINT origin {};
        ::ClientToScreen(top, &origin);
        RECT client {};
        ::GetClientRect(top, &client);
        const int height = ::GetSystemMetricsForDpi(SM_CYMENU, ::GetDpiForWindow(top));
        printRect("bar", RECT {origin.x, origin.y - height, origin.x + client.right, origin.y});
    }
    ::EnumWindows(printPopup, 0);
    return 0;
}

int propServices()
{
    IAccPropServices* services = nullptr;
    bool works = false;
    if (SUCCEEDED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                     reinterpret_cast<void**>(&services)))
        && services != nullptr) {
        HWND probe = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        works = probe != nullptr
            && services->SetHwndPropStr(probe, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                                        L"probe")
                == S_OK
            && accessibleOf(probe).name == L"probe";
        if (probe != nullptr)
            ::DestroyWindow(probe);
        services->Release();
    }
    std::printf("%s\n", works ? "yes" : "no");
    return 0;
}

BOOL CALLBACK findEdit(HWND hwnd, LPARAM param)
{
    wchar_t cls[16] {};
    ::GetClassNameW(hwnd, cls, 16);
    if ((lstrcmpiW(cls, L"Edit") != 0 && lstrcmpW(cls, L"VorbixText") != 0) || !::IsWindowVisible(hwnd))
        return TRUE;
    *reinterpret_cast<HWND*>(param) = hwnd;
    return FALSE;
}

int timeOpening(HWND top, wchar_t* key, const std::wstring& title)
{
    if (!toFront(top))
        return 1;
    LARGE_INTEGER frequency, start, now;
    ::QueryPerformanceFrequency(&frequency);
    const auto ms = [&] {
        ::QueryPerformanceCounter(&now);
        return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
    };
    ::QueryPerformanceCounter(&start);
    wchar_t* names[] = {key};
    if (keys(top, 1, names, 0) != 0)
        return 1;
    HWND shown = nullptr;
    while ((shown = findWindow(title)) == nullptr) {
        if (ms() > 600000) {
            std::fprintf(stderr, "driver: no window %s within ten minutes\n", narrow(title).c_str());
            return 1;
        }
        ::Sleep(1);
    }
    const double shownAt = ms();
    HWND edit = nullptr;
    ::EnumChildWindows(shown, findEdit, reinterpret_cast<LPARAM>(&edit));
    double settledSince = -1;
    DWORD_PTR length = 0, last = 0;
    for (;;) {
        const double asked = ms();
        const bool answered = edit == nullptr
            || ::SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 50, &length) != 0;
        const bool steady = answered && ms() - asked < 50 && (edit == nullptr || (length > 0 && length == last));
        last = length;
        if (!steady)
            settledSince = -1;
        else if (settledSince < 0)
            settledSince = asked;
        else if (ms() - settledSince >= 300)
            break;
        if (ms() > 600000) {
            std::fprintf(stderr, "driver: %s did not settle within ten minutes\n", narrow(title).c_str());
            return 1;
        }
        ::Sleep(10);
    }
    std::printf("shown %.1f settled %.1f length %llu\n", shownAt, settledSince,
                static_cast<unsigned long long>(length));
    return 0;
}

} // namespace

// An argument as given, or the text of its "=x" hexadecimal UTF-8.
std::wstring argumentText(const wchar_t* arg)
{
    if (std::wcsncmp(arg, L"=x", 2) != 0)
        return arg;
    std::string bytes;
    for (const wchar_t* at = arg + 2; at[0] != 0 && at[1] != 0; at += 2) {
        const wchar_t pair[3] = {at[0], at[1], 0};
        bytes += static_cast<char>(std::wcstol(pair, nullptr, 16));
    }
    return forms::win32::widen(bytes);
}

int wmain(int argc, wchar_t** wargv)
{
    std::vector<std::wstring> args(wargv, wargv + argc);
    for (std::wstring& a : args)
        a = argumentText(a.c_str());
    std::vector<wchar_t*> pointers;
    for (std::wstring& a : args)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    wchar_t** argv = pointers.data();
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring verb = argc > 1 ? argv[1] : L"";
    if (verb == L"windows") {
        ::EnumWindows(printTitle, 0);
        return 0;
    }
    if (verb == L"propservices")
        return propServices();
    if (argc < 3
        || (verb != L"dump" && verb != L"keys" && verb != L"wait" && verb != L"menus" && verb != L"window"
            && verb != L"open")
        || (verb == L"open" && argc != 5)) {
        std::fprintf(stderr, "usage: driver dump TITLE | keys TITLE KEY... | wait TITLE | menus TITLE | window TITLE"
                             " | windows | propservices | open TITLE KEY NEW\n");
        return 2;
    }
    if (verb == L"wait") {
        const long ms = argc > 3 ? std::wcstol(argv[3], nullptr, 10) : 60000;
        for (long i = 0; i < ms / 5; ++i) {
            if (findWindow(argv[2]) != nullptr)
                return 0;
            ::Sleep(5);
        }
        return findWindow(argv[2]) != nullptr ? 0 : 1;
    }
    HWND top = findWindow(argv[2]);
    if (top == nullptr) {
        std::fprintf(stderr, "driver: no shown window titled %s\n", narrow(argv[2]).c_str());
        return 1;
    }
    if (verb == L"menus")
        return menus(top);
    if (verb == L"window") {
        RECT r {};
        ::GetWindowRect(top, &r);
        printRect("window", r);
        POINT origin {};
        ::ClientToScreen(top, &origin);
        std::printf("client|%ld,%ld\n", origin.x, origin.y);
        return 0;
    }
    if (verb == L"open")
        return timeOpening(top, argv[3], argv[4]);
    return verb == L"dump" ? dump(top) : keys(top, argc - 3, argv + 3);
}
