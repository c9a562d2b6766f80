// SPDX-License-Identifier: MIT
// The conformance suite (tests/forms/Conformance.cpp) on the browser
// backend, as a page of its own (conformance.html) that the scenario
// web_conformance opens in headless Chromium: keys are dispatched to the
// focused element as the browser would, what lies on top at a point is the
// page's elementFromPoint, and the suite's lines go to the page's log.
#include "forms/web/WebBackend.h"
#include "tests/forms/Conformance.h"

#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <cstdio>
#include <string>

namespace {

using emscripten::val;
using forms::ControlKey;

// Lets the shared suite work on the browser backend through the page's DOM. main passes the driver
// to conformance::run, which acts through it and reads focus and stacking back from the page.
// Controls are matched to elements by their data-name and data-index attributes, and menu items by
// data-key, so a change to those attributes in the backend's markup has to be followed here.
val document()
{
    return val::global("document");
}

class WebDriver final : public conformance::Driver {
public:
    forms::Backend& backend() override { return backend_; }
    // Suspends the C++ stack so that the browser can run its pending work before the suite looks
    // at the page again.
    void settle() override { emscripten_sleep(20); }
    void press(forms::Form&, forms::Key key, bool shift) override
    {
        // Indexed by the number of the forms::Key, so the order has to follow that enum; the
        // strings are the DOM's own key names.
        static const char* const names[] = {"", "Tab", "Enter", " ", "Escape", "ArrowUp", "ArrowDown", "ArrowLeft",
                                            "ArrowRight"};
        val options = val::object();
        options.set("key", std::string(names[static_cast<int>(key)]));
        options.set("shiftKey", shift);
        options.set("bubbles", true);
        options.set("cancelable", true);
        val target = document()["activeElement"];
        if (target.isNull() || target.isUndefined())
            target = document()["body"];
        // The listeners run before dispatchEvent returns. A scripted Tab does not make the browser
        // move the focus itself, so a move seen afterwards comes from page code.
        target.call<bool>("dispatchEvent", val::global("KeyboardEvent").new_(std::string("keydown"), options));
    }
    std::optional<ControlKey> focused(forms::Form& form) override
    {
        return keyOf(form, document()["activeElement"]);
    }
    std::optional<ControlKey> controlAt(forms::Form& form, int x, int y) override
    {
        // The client area's place on the page, from its first control.
        const forms::Control& first = form.data().controls[0];
        val shown = element(form, first);
        if (shown.isNull())
            return std::nullopt;
        val r = shown.call<val>("getBoundingClientRect");
        // Page pixels per form pixel: a control drawn at twice its table width gives 2, and the
        // offsets below are doubled to match.
        const double scale = r["width"].as<double>() / forms::toPixels(first.width);
        // Stepping back from the first control to the client area's origin works only if that
        // control does not lie in a frame.
        const double left = r["left"].as<double>() - forms::toPixels(first.left) * scale;
        const double top = r["top"].as<double>() - forms::toPixels(first.top) * scale;
        val hit = document().call<val>("elementFromPoint", left + x / 15.0 * scale, top + y / 15.0 * scale);
        return keyOf(form, hit);
    }
    void chooseMenu(forms::Form& form, ControlKey item) override
    {
        menuElement(item).call<void>("click");
        (void)form;
    }
    bool opensItems(forms::Form&, ControlKey barItem) override
    {
        return menuElement(barItem).call<bool>("hasAttribute", std::string("aria-haspopup"));
    }
    bool throwsExceptions() const override { return false; }

private:
    forms::web::WebBackend backend_;

    static std::string keyText(ControlKey key) { return std::to_string(key.first) + ":" + std::to_string(key.second); }
    // The shown element of a control of the table.
    static val element(forms::Form&, const forms::Control& c)
    {
        // The selector does not name the form, so several panels may match; an element without
        // client rectangles is not rendered and is passed over.
        val all = document().call<val>("querySelectorAll", std::string(".panel .control[data-name=\"") + c.name
                                                               + "\"][data-index=\"" + std::to_string(c.index) + "\"]");
        for (int i = 0; i < all["length"].as<int>(); ++i) {
            val el = all[i];
            if (el.call<val>("getClientRects")["length"].as<int>() > 0)
                return el;
        }
        return val::null();
    }
    static std::optional<ControlKey> keyOf(forms::Form& form, val el)
    {
        if (el.isNull() || el.isUndefined() || !el.instanceof(val::global("Element")))
            return std::nullopt;
        // The search starts at the element itself, so a hit on a part inside a control counts as
        // the control.
        val control = el.call<val>("closest", std::string(".control"));
        if (control.isNull())
            return std::nullopt;
        const std::string name = control["dataset"]["name"].as<std::string>();
        const int index = std::stoi(control["dataset"]["index"].as<std::string>());
        for (const forms::Control& c : form.data().controls)
            if (name == c.name && index == c.index)
                return forms::keyOf(c);
        return std::nullopt;
    }
    static val menuElement(ControlKey key)
    {
        val all = document().call<val>("querySelectorAll", std::string(".panel [data-key=\"") + keyText(key) + "\"]");
        // Goes backwards, so the last match in document order that lies in a menu bar is taken.
        for (int i = all["length"].as<int>() - 1; i >= 0; --i) {
            val el = all[i];
            if (el.call<val>("closest", std::string(".menubar")).as<bool>())
                return el;
        }
        return val::null();
    }
};

}  // namespace

int main()
{
    static WebDriver driver;
    const int status = conformance::run(driver, "web");
    // Written only once the suite has returned.
    document().call<val>("getElementById", std::string("result"))
        .set("textContent", std::string(status == 0 ? "passed" : "failed"));
    return status;
}
