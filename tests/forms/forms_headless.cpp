// SPDX-License-Identifier: MIT
// The forms runtime without a toolkit: the program's own windows over a
// backend that records what it is told. A handle of another window does not
// compile; a handle alone names element 0; the runtime, not the backend,
// runs Load before the window shows, picks the opening focus, raises Click
// and ends the program.
#include "forms/Backend.h"
#include "forms/ExecutableFolder.h"
#include "forms/Utf16.h"
#include "screens/Program.h"
#include "tests/support/Check.h"

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

using support::expect;
using support::expectThrows;

namespace {

// --- Handles typed end to end ------------------------------------------------

template <class F, class H>
concept SetsText = requires(F& form, H handle) { form.setText(handle, std::string_view{}); };
// Asks whether outside code can call the overload that takes an index beside the handle. An
// inaccessible member makes the requirement false instead of stopping the build, which is what
// lets a static_assert test for it.
template <class F, class H>
concept SetsTextErased = requires(F& form, H handle) { form.setText(handle, 0, std::string_view{}); };
template <class F, class H>
concept SetsTextUtf16 = requires(F& form, H handle) { form.setTextUtf16(handle, std::u16string{}); };
// Only the call has to be valid here. Whether the control really is an option button is checked at
// run time, as accessorsFailOneWay shows.
template <class F, class H>
concept Selects = requires(F& form, H handle) { form.selected(handle); };

// The positive cases give the negative ones their meaning: a concept that failed for every handle
// would pass all the negated assertions.
static_assert(SetsText<Form2, Form2Control>);
static_assert(SetsText<Form2, forms::Handle<Form2Control>>);
static_assert(!SetsText<Form2, Form3Control>, "another window's handle");
static_assert(!SetsText<Form2, forms::Handle<Form3Control>>, "another window's array element");
static_assert(!SetsText<Form2, int>, "a bare number");
static_assert(!SetsText<Form2, forms::ControlId>, "an erased handle");
static_assert(!SetsTextErased<forms::Form, forms::ControlId>, "the untyped accessors are not public");
static_assert(!SetsTextErased<Form2, Form3Control>);
static_assert(SetsTextUtf16<THELP, THELPControl>);
static_assert(!SetsTextUtf16<THELP, Form2Control>, "another window's handle");
static_assert(Selects<THELP, THELPControl>);
static_assert(!Selects<THELP, Form1Control>);
// Rules out the conversion itself, so the protection does not depend on how one particular
// accessor is declared.
static_assert(!std::is_convertible_v<Form3Control, forms::Handle<Form2Control>>);

// --- A backend that records ---------------------------------------------------

struct Log {
    // One line per recorded call, in the order made, so a position in it proves what came first.
    std::vector<std::string> calls;
    // The keys hold no window name, so equal keys from two windows share one entry.
    std::map<forms::ControlKey, std::string> texts;
    std::map<forms::ControlKey, bool> visible;
    int quits = 0;
    // Stays -1 until quit is called, which tells a quit with status 0 from no quit at all.
    int lastQuit = -1;
};

// Gives the control number and element index, so control 4, element 0 reads "4.0".
std::string keyText(forms::ControlKey k)
{
    return std::to_string(k.first) + "." + std::to_string(k.second);
}

// Calls, texts and visibility go to the backend's log, where a test can read them without access
// to the window. The caption, selection and list state stay in the window object.
class RecordingWindow final : public forms::Window {
public:
    RecordingWindow(Log& log, const forms::FormData& data) : log_(log), data_(data) {}
    void display() override { log_.calls.push_back(std::string("display ") + data_.name); }
    void bringToFront() override { log_.calls.push_back(std::string("front ") + data_.name); }
    void activate() override {}
    void closeFromCode() override { log_.calls.push_back(std::string("close ") + data_.name); }
    bool isVisible() const override { return true; }
    std::string caption() const override { return caption_; }
    void setCaption(std::string_view text) override { caption_ = text; }
    int outerWidth() const override { return data_.clientWidth; }
    int outerHeight() const override { return data_.clientHeight; }
    std::string text(forms::ControlKey key) const override
    {
        // Looks the key up without inserting it, so reading a text leaves no entry behind and a
        // test can still tell that a control was never written. Unwritten text reads as empty, not
        // as the caption from the tables.
        auto it = log_.texts.find(key);
        return it == log_.texts.end() ? std::string() : it->second;
    }
    void setText(forms::ControlKey key, std::string_view text) override { log_.texts[key] = text; }
    void setTextUtf16(forms::ControlKey key, std::u16string text) override
    {
        log_.texts[key] = forms::utf8FromUtf16(text);
    }
    forms::Bounds bounds(forms::ControlKey) const override { return {}; }
    void setBounds(forms::ControlKey, forms::Bounds) override {}
    void setVisible(forms::ControlKey key, bool on) override { log_.visible[key] = on; }
    void setFontSize(forms::ControlKey, double) override {}
    void setAccessibleName(forms::ControlKey, std::string_view) override {}
    void setFocus(forms::ControlKey key) override { log_.calls.push_back("focus " + keyText(key)); }
    // As a toolkit does: labels, frames and lines take no focus.
    bool takesTabFocus(forms::ControlKey key) const override
    {
        for (const forms::Control& c : data_.controls)
            if (c.id.value == key.first && c.index == key.second
                && (c.kind == forms::Kind::Label || c.kind == forms::Kind::Frame || c.kind == forms::Kind::Line))
                return false;
        // A control whose visibility was never set counts as visible; only a recorded false takes
        // it out of the tab order.
        auto it = log_.visible.find(key);
        return it == log_.visible.end() || it->second;
    }
    void setOpeningFocus(forms::ControlKey key) override { log_.calls.push_back("opening focus " + keyText(key)); }
    // The count test comes first, as at() would throw for an option never set.
    bool selected(forms::ControlKey key) const override { return selected_.count(key) && selected_.at(key); }
    void setSelected(forms::ControlKey key, bool on) override { selected_[key] = on; }
    // One counter serves the whole window, whichever list is named, and the item texts are
    // dropped.
    void clearList(forms::ControlKey) override { items_ = 0; }
    void addItem(forms::ControlKey, std::string_view) override { ++items_; }
    int listCount(forms::ControlKey) const override { return items_; }
    int listPosition(forms::ControlKey) const override { return position_; }
    void setListPosition(forms::ControlKey, int position) override { position_ = position; }
    void setLineX2(forms::ControlKey, int) override {}
    bool checked(forms::ControlKey) const override { return false; }
    void setChecked(forms::ControlKey, bool) override {}

private:
    Log& log_;
    const forms::FormData& data_;
    std::string caption_;
    std::map<forms::ControlKey, bool> selected_;
    int items_ = 0, position_ = -1;
};

// Creates recording windows and keeps what a test needs to play the toolkit's part: the log, the
// event receivers and the windows handed over for disposal.
class RecordingBackend final : public forms::Backend {
public:
    Log log;
    std::vector<forms::WindowEvents*> events;  // by window, in the order built
    // Holding the pointers keeps closed windows alive as long as the backend, so a test can count
    // them.
    std::vector<std::shared_ptr<forms::Window>> disposed;

    std::unique_ptr<forms::Window> createWindow(const forms::FormData& data, forms::WindowEvents& e) override
    {
        log.calls.push_back(std::string("create ") + data.name);
        // Borrowed, not owned: a test may report events through it only while the receiver exists.
        events.push_back(&e);
        return std::make_unique<RecordingWindow>(log, data);
    }
    void disposeLater(std::shared_ptr<forms::Window> window) override { disposed.push_back(std::move(window)); }
    int run() override { return 0; }
    void quit(int status) override
    {
        // Counted as well as stored, so a second quit would show even with the same status.
        ++log.quits;
        log.lastQuit = status;
    }
    std::filesystem::path programFolder() const override { return "/nonexistent/bin"; }
};

// Finds the first match and gives -1 if there is none, so one result serves for both presence and
// position.
int indexOf(const std::vector<std::string>& calls, const std::string& call)
{
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == call)
            return static_cast<int>(i);
    return -1;
}

// Checks positions 0, 1 and 2 exactly, so an extra call in between fails the test just as a wrong
// order does.
void titleWindowOpens()
{
    RecordingBackend backend;
    Program program(backend);
    program.start();
    const auto& calls = backend.log.calls;
    // Built, then displayed; the focus goes to Command1, the first control in
    // tab order that takes it (the labels before it do not).
    expect(indexOf(calls, "create Form1") == 0);
    expect(indexOf(calls, "display Form1") == 1);
    const int command1 = static_cast<int>(Form1Control::Command1);
    // The trailing ".0" is element 0, the form keyText gives a control named without an index.
    expect(indexOf(calls, "opening focus " + std::to_string(command1) + ".0") == 2);
    expect(program.runtime.openForms() == 1);
}

// Shows the window directly, without starting the program, so the log starts with what this
// window's loading wrote.
void questionWindowUsesElements()
{
    RecordingBackend backend;
    Program program(backend);
    program.form2.show();
    const auto& texts = backend.log.texts;
    const int text1 = static_cast<int>(Form2Control::Text1);
    const int op = static_cast<int>(Form2Control::Op);
    // Question 1 went to Text1 element 0, its two options to Op(1) and Op(2).
    expect(texts.at({text1, 0}) == "あなたはこれが、好きですか？\u3000それとも嫌いですか？");
    expect(texts.at({op, 1}) == "好き");
    expect(texts.at({op, 2}) == "嫌い");
    // The unused third option must be hidden and must also never have been given a text.
    expect(!texts.count({op, 3}));
    expect(backend.log.visible.at({op, 3}) == false);
    expect(program.form2.caption() == "質問1");
}

// Plays the toolkit by reporting a bare number pair, which the runtime has to lead back to the
// right window's handler.
void clickComesBackTyped()
{
    RecordingBackend backend;
    Program program(backend);
    program.start();
    // Command2 of the title window, as the window reports it: 閉じる ends
    // the program at once.
    backend.events.at(0)->clicked({static_cast<int>(Form1Control::Command2), 0});
    expect(program.runtime.ended());
    expect(program.runtime.finished());
    // Both halves matter: ending must ask the backend to quit exactly once, and with status 0.
    expect(backend.log.quits == 1 && backend.log.lastQuit == 0);
    expect(indexOf(backend.log.calls, "close Form1") >= 0);
    // The window is handed over for later disposal, because its own click is still being handled
    // when it closes.
    expect(backend.disposed.size() == 1);
}

// Uses the receiver recorded at creation after the window has closed, so the receiver has to
// outlive the closing. Form2 staying closed is the sign that the handler did not run.
void closedWindowReportsNothing()
{
    RecordingBackend backend;
    Program program(backend);
    program.form3.show();
    program.form3.close();
    // A click that the old window still reports runs no handler.
    backend.events.at(0)->clicked({static_cast<int>(Form3Control::Command1), 0});
    expect(!program.form2.isOpen());
}

// Three different mistakes must end in the same exception type: a closed window, an element that
// does not exist and a control of the wrong kind. The first check has to come before show().
void accessorsFailOneWay()
{
    RecordingBackend backend;
    Program program(backend);
    expectThrows<std::logic_error>([&] { (void)program.form3.text(Form3Control::Label2); });  // closed
    program.form3.show();
    // The braces build a typed handle for element 6 of the Label4 array.
    expectThrows<std::logic_error>([&] { (void)program.form3.text({Form3Control::Label4, 6}); });
    expectThrows<std::logic_error>([&] { (void)program.form3.selected(Form3Control::Label1); });
    // Repeats the call to compare the message, which names the window and the control. If nothing
    // were thrown this block would pass silently, so the check just above is the one that demands
    // the exception.
    try {
        (void)program.form3.selected(Form3Control::Label1);
    } catch (const std::logic_error& e) {
        expect(std::string(e.what()) == "Form3.Label1 is not an option button");
    }
}

// The layout rule that puts the tables' twips on the screen: 15 twips a
// pixel, to the nearest pixel, on either side of zero.
void twipsToPixels()
{
    struct Row {
        int twips, pixels;
    };
    // The rows sit on both sides of the rounding point: 7/15 is 0.47 and gives 0, 8/15 is 0.53 and
    // gives 1. Further out, 4462/15 is 297.47 and gives 297, while 4463/15 is 297.53 and gives
    // 298. With whole twips and 15 to a pixel, an exact half cannot occur.
    constexpr Row rows[] = {
        {0, 0}, {7, 0}, {8, 1}, {15, 1}, {120, 8}, {4455, 297}, {4462, 297}, {4463, 298}, {-8, -1},
    };
    for (const Row& r : rows)
        if (forms::toPixels(r.twips) != r.pixels) {
            // Prints the row before failing, since a bare expect(false) would not tell which value
            // was wrong.
            std::fprintf(stderr, "toPixels(%d) is %d, expected %d\n", r.twips, forms::toPixels(r.twips), r.pixels);
            expect(false);
        }
}

}  // namespace

// The executable's folder is taken from its link byte for byte: a folder
// name that is no UTF-8 (0xFF) stays as it is.
void executableFolderKeepsItsBytes()
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/vorbix-exe-XXXXXX";
    support::expect(::mkdtemp(folder) != nullptr);
    const std::string link = std::string(folder) + "/exe";
    // A symbolic link may point to a path that does not exist, so the target need not be created.
    support::expect(::symlink("/opt/bad\xFF" "name/games/vorbix", link.c_str()) == 0);
    // Compares the native string, which on POSIX is the raw bytes, so any re-encoding of 0xFF
    // would show. The last component, the executable's own name, is dropped.
    support::expect(forms::executableFolder(link).native() == "/opt/bad\xFF" "name/games");
    // A link that cannot be read gives an empty path, not an exception.
    support::expect(forms::executableFolder(std::string(folder) + "/none").empty());
    ::unlink(link.c_str());
    ::rmdir(folder);
}

// Each window test builds its own backend and program, so none depends on what an earlier one left
// behind.
int main()
{
    twipsToPixels();
    titleWindowOpens();
    questionWindowUsesElements();
    clickComesBackTyped();
    closedWindowReportsNothing();
    accessorsFailOneWay();
    executableFolderKeepsItsBytes();
    return support::exitStatus("forms_headless");
}
