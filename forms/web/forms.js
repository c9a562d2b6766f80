// SPDX-License-Identifier: MIT
// The page's side of the browser backend (WebBackend.cpp): each window a
// panel of the platform's own elements, and the player's input handed to
// the program, which decides what it does (forms/Rules). Texts go in as
// plain text only (textContent, value), never as markup.
"use strict";

const VorbixForms = (() => {
    const panels = new Map();  // id -> panel
    let desk = null;
    let top = 10;              // the z-index of the front panel
    let held = false;          // the program waits on the network
    let queue = [];            // input that came meanwhile
    let scale = 1;

    const keyText = (key) => `${key[0]}:${key[1]}`;
    const px = (twips) => `${twips / 15}px`;

    // Calls the program now, or once it no longer waits.
    function call(name, ...args) {
        if (held) {
            queue.push([name, args]);
            return false;
        }
        return Module[name](...args);
    }

    function hold(on) {
        held = on;
        if (!on && queue.length > 0) {
            setTimeout(() => {
                const q = queue;
                queue = [];
                for (const [name, args] of q)
                    call(name, ...args);
            }, 0);
        }
    }

    // Runs fn once the handler that asked for it has returned: before the
    // next frame, or, while the program waits on the network, after that.
    function later(fn) {
        queueMicrotask(() => (held ? setTimeout(() => later(fn), 0) : fn()));
    }

    // --- The desk: panels that stack, scaled to fit the viewport ----------

    function init() {
        desk = document.getElementById("desk");
        // Keys while no control has the focus go to the front panel.
        document.addEventListener("keydown", (e) => {
            if (e.defaultPrevented || (e.target instanceof Element && e.target.closest(".panel")))
                return;
            const p = frontPanel();
            if (p)
                onKey(p, e);
        });
        window.addEventListener("resize", layout);
        if (window.visualViewport)
            window.visualViewport.addEventListener("resize", layout);
    }

    // The scale: every open panel as wide as the viewport allows, enlarged
    // on a touch screen (up to twice) so that a finger finds the controls.
    function layout() {
        let right = 0, bottom = 0;
        for (const p of panels.values())
            if (p.el.style.display !== "none") {
                right = Math.max(right, p.el.offsetLeft + p.el.offsetWidth);
                bottom = Math.max(bottom, p.el.offsetTop + p.el.offsetHeight);
            }
        const room = document.documentElement.clientWidth - desk.getBoundingClientRect().left + window.scrollX;
        const coarse = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
        let s = right > 0 ? room / (right + 8) : 1;
        s = Math.min(s, coarse ? 2 : 1);
        scale = Math.max(0.25, s);
        desk.style.transform = scale === 1 ? "" : `scale(${scale})`;
        desk.style.width = `${right + 8}px`;
        desk.style.height = `${bottom + 8}px`;
        document.body.style.height = `${(bottom + 8) * scale}px`;
    }

    function frontPanel() {
        let best = null;
        for (const p of panels.values())
            if (p.el.style.display !== "none" && (!best || +p.el.style.zIndex > +best.el.style.zIndex))
                best = p;
        return best;
    }

    // The panel comes in front and, as a window activated, gets back the
    // focus that it had.
    function activatePanel(p) {
        front(p);
        if (p.el.contains(document.activeElement))
            return;
        const f = p.lastFocus && p.lastFocus.isConnected && !p.lastFocus.closest("[hidden]") ? p.lastFocus
            : p.el.querySelector(".client [data-key]:not([disabled])");
        if (f)
            f.focus({preventScroll: true});
    }

    function front(p) {
        if (p.el.style.zIndex !== String(top))
            p.el.style.zIndex = String(++top);
        for (const q of panels.values())
            q.el.classList.toggle("active", q === p);
        showTitle();
    }

    // The page's title is the front panel's caption, as a window's title
    // is its own: the browser's window and a screen reader's title key
    // tell which window is in front.
    function showTitle() {
        const f = frontPanel();
        document.title = f ? f.title.textContent : "Vorbix";
    }

    // Where a new panel goes: beside the panels on the desk when the
    // viewport has room, else a step down and right of the last one.
    function place(p) {
        const shown = [...panels.values()].filter((q) => q !== p && q.el.style.display !== "none");
        let left = 8, topPx = 8;
        if (shown.length > 0) {
            const right = Math.max(...shown.map((q) => q.el.offsetLeft + q.el.offsetWidth));
            const room = (document.documentElement.clientWidth - 16) / scale;
            // beside the others only where the viewport needs no shrinking
            if (right + 8 + p.el.offsetWidth <= room) {
                left = right + 8;
            } else {
                const last = shown[shown.length - 1];
                left = last.el.offsetLeft + 24;
                topPx = last.el.offsetTop + 24;
            }
        }
        p.el.style.left = `${left}px`;
        p.el.style.top = `${topPx}px`;
    }

    function dragByTitle(p, bar) {
        bar.addEventListener("pointerdown", (e) => {
            if (e.target.closest("button"))
                return;
            const x0 = e.clientX, y0 = e.clientY;
            const l0 = p.el.offsetLeft, t0 = p.el.offsetTop;
            bar.setPointerCapture(e.pointerId);
            const move = (m) => {
                p.el.style.left = `${Math.max(0, l0 + (m.clientX - x0) / scale)}px`;
                p.el.style.top = `${Math.max(0, t0 + (m.clientY - y0) / scale)}px`;
            };
            const up = () => {
                bar.removeEventListener("pointermove", move);
                bar.removeEventListener("pointerup", up);
                bar.removeEventListener("pointercancel", up);
                layout();
            };
            bar.addEventListener("pointermove", move);
            bar.addEventListener("pointerup", up);
            bar.addEventListener("pointercancel", up);
        });
    }

    // --- Panels -------------------------------------------------------------

    function createPanel(id, name, caption, clientW, clientH, menus) {
        const el = document.createElement("section");
        el.className = "panel";
        el.dataset.form = name;
        el.setAttribute("role", "dialog");
        el.setAttribute("aria-label", caption);
        el.style.display = "none";
        const bar = document.createElement("div");
        bar.className = "titlebar";
        const title = document.createElement("span");
        title.className = "caption";
        title.textContent = caption;
        title.setAttribute("aria-hidden", "true");
        const close = document.createElement("button");
        close.className = "closebox";
        close.type = "button";
        close.tabIndex = -1;
        close.setAttribute("aria-label", "閉じる");
        close.textContent = "×";
        bar.append(title, close);
        el.append(bar);
        const p = {id, el, title, controls: new Map(), menus: new Map(), menuBar: null, openMenu: null};
        if (menus.length > 0)
            el.append(buildMenus(p, menus));
        const client = document.createElement("div");
        client.className = "client";
        // The keys in a panel are the program's, as in a window: a screen
        // reader stays in its focus mode there and leaves the arrows to it.
        client.setAttribute("role", "application");
        client.style.width = px(clientW);
        client.style.height = px(clientH);
        el.append(client);
        p.client = client;
        desk.append(el);
        panels.set(id, p);

        close.addEventListener("click", () => call("closedByUser", id));
        el.addEventListener("pointerdown", () => front(p), true);
        // A click where no control takes the focus leaves it where it was
        // in this panel, as in a window.
        el.addEventListener("mousedown", (e) => {
            if (!e.target.closest("input, button, select, textarea")) {
                e.preventDefault();
                activatePanel(p);
            }
        });
        el.addEventListener("focusin", (e) => {
            if (e.target.dataset && e.target.dataset.key !== undefined)
                p.lastFocus = e.target;
        });
        el.addEventListener("keydown", (e) => onKey(p, e));
        dragByTitle(p, bar);
        new ResizeObserver(() => {
            if (p.el.isConnected && p.el.style.display !== "none")
                call("geometryChanged", id);
        }).observe(el);
        el.addEventListener("dragover", (e) => {
            if (e.dataTransfer && [...e.dataTransfer.types].includes("Files"))
                e.preventDefault();
        });
        el.addEventListener("drop", (e) => {
            const file = e.dataTransfer && e.dataTransfer.files[0];
            if (!file)
                return;
            e.preventDefault();
            file.arrayBuffer().then((bytes) => call("dropped", id, file.name, new Uint8Array(bytes)));
        });
        return p;
    }

    function buildMenus(p, menus) {
        const bar = document.createElement("div");
        bar.className = "menubar";
        bar.setAttribute("role", "menubar");
        const lists = new Map();
        for (const m of menus) {
            const key = keyText(m.key);
            if (m.parent === "") {
                const item = document.createElement("button");
                item.type = "button";
                item.tabIndex = -1;
                item.setAttribute("role", "menuitem");
                putCaption(item, m.caption);
                item.dataset.key = key;
                bar.append(item);
                p.menus.set(key, {el: item, key: m.key});
                // The menu shape is the program's (forms/Rules: opensItems).
                if (m.opens) {
                    item.setAttribute("aria-haspopup", "menu");
                    item.setAttribute("aria-expanded", "false");
                }
                item.addEventListener("click", () => {
                    if (m.opens)
                        toggleMenu(p, key);
                    else
                        call("clicked", p.id, m.key[0], m.key[1], -1);
                });
            } else {
                let list = lists.get(m.parent);
                if (!list) {
                    list = document.createElement("div");
                    list.className = "menu";
                    list.setAttribute("role", "menu");
                    list.hidden = true;
                    lists.set(m.parent, list);
                    const owner = p.menus.get(m.parent);
                    owner.list = list;
                    list.setAttribute("aria-label", owner.el.textContent);
                    bar.append(list);
                }
                const item = document.createElement("button");
                item.type = "button";
                item.tabIndex = -1;
                item.setAttribute("role", "menuitemcheckbox");
                item.setAttribute("aria-checked", m.checked ? "true" : "false");
                putCaption(item, m.caption);
                item.dataset.key = key;
                list.append(item);
                p.menus.set(key, {el: item, key: m.key, parent: m.parent});
                item.addEventListener("click", () => {
                    closeMenu(p);
                    call("clicked", p.id, m.key[0], m.key[1], -1);
                });
            }
        }
        p.menuBar = bar;
        return bar;
    }

    function toggleMenu(p, key) {
        if (p.openMenu === key)
            closeMenu(p);
        else
            openMenu(p, key);
    }

    function openMenu(p, key) {
        closeMenu(p);
        const owner = p.menus.get(key);
        if (!owner || !owner.list)
            return;
        p.returnFocus = document.activeElement;
        owner.list.hidden = false;
        owner.list.style.left = `${owner.el.offsetLeft}px`;
        owner.el.setAttribute("aria-expanded", "true");
        p.openMenu = key;
        const first = owner.list.querySelector("[role=menuitemcheckbox]");
        if (first)
            first.focus();
    }

    function closeMenu(p) {
        if (p.openMenu === null)
            return;
        const owner = p.menus.get(p.openMenu);
        owner.list.hidden = true;
        owner.el.setAttribute("aria-expanded", "false");
        p.openMenu = null;
        if (p.returnFocus && p.returnFocus.isConnected)
            p.returnFocus.focus();
    }

    // Keys in an open menu: the arrows move, Enter and Space choose, an
    // item's letter chooses it, Escape closes the menu.
    function menuKey(p, e) {
        const owner = p.menus.get(p.openMenu);
        const items = [...owner.list.querySelectorAll("[role=menuitemcheckbox]")];
        const at = items.indexOf(document.activeElement);
        const n = items.length;
        if (e.key === "ArrowDown" || e.key === "ArrowUp") {
            items[(at + (e.key === "ArrowDown" ? 1 : n - 1) + n) % n].focus();
        } else if (e.key === "Enter" || e.key === " ") {
            if (at >= 0)
                items[at].click();
        } else if (e.key === "Escape" || e.key === "Tab") {
            closeMenu(p);
        } else {
            const m = /^Key([A-Z])$|^Digit([0-9])$/.exec(e.code);
            const letter = m ? (m[1] || m[2]) : "";
            const item = items.find((i) => i.dataset.access === letter);
            if (!item)
                return true;
            item.click();
        }
        return true;
    }

    // A caption with its access key: the "&" dropped, the letter
    // underlined.
    function putCaption(el, caption) {
        el.textContent = "";
        let access = "";
        for (let i = 0; i < caption.length; ++i) {
            const c = caption[i];
            if (c !== "&") {
                el.append(c);
                continue;
            }
            if (caption[i + 1] === "&") {
                el.append("&");
                ++i;
            } else if (i + 1 < caption.length && access === "") {
                const u = document.createElement("u");
                u.textContent = caption[++i];
                access = u.textContent.toUpperCase();
                el.append(u);
            }
        }
        el.normalize();
        if (access !== "")
            el.dataset.access = access;
        else
            delete el.dataset.access;
    }

    // --- Controls -------------------------------------------------------------

    function addControl(id, c) {
        const p = panels.get(id);
        const key = keyText(c.key);
        let el, focus;
        switch (c.kind) {
        case "button":
            el = focus = document.createElement("button");
            el.type = "button";
            putCaption(el, c.text);
            el.addEventListener("click", () => call("clicked", id, c.key[0], c.key[1], -1));
            break;
        case "option": {
            el = document.createElement("label");
            focus = document.createElement("input");
            focus.type = "radio";
            focus.name = `g${id}-${c.group}`;
            const text = document.createElement("span");
            el.append(focus, text);
            el.caption = text;
            focus.addEventListener("click", () => call("clicked", id, c.key[0], c.key[1], -1));
            break;
        }
        case "label":
            el = document.createElement("div");
            el.className = "label";
            break;
        case "frame": {
            el = document.createElement("fieldset");
            const legend = document.createElement("legend");
            el.append(legend);
            el.caption = legend;
            break;
        }
        case "text":
            el = focus = document.createElement(c.multiLine ? "textarea" : "input");
            el.readOnly = c.locked;
            el.spellcheck = false;
            el.setAttribute("autocomplete", "off");
            if (c.multiLine && !c.vscroll)
                el.classList.add("noscroll");
            break;
        case "list":
            el = focus = document.createElement("select");
            el.addEventListener("change", () => call("clicked", id, c.key[0], c.key[1], el.selectedIndex));
            break;
        case "line":
            el = document.createElement("div");
            el.className = "line";
            el.setAttribute("aria-hidden", "true");
            break;
        }
        el.classList.add("control", c.kind);
        el.dataset.name = c.name;
        el.dataset.index = String(c.key[1]);
        if (focus) {
            focus.dataset.key = key;
            focus.tabIndex = 0;
        }
        el.style.fontFamily = c.family;
        el.style.fontSize = `${c.points}pt`;
        if (c.bold)
            el.style.fontWeight = "bold";
        if (c.colour)
            el.style.color = c.colour;
        if (c.border)
            el.classList.add("border");
        if (c.autoSize)
            el.classList.add("autosize");
        const parent = c.container === "" ? p.client : p.controls.get(c.container).el;
        parent.append(el);
        const ctl = {el, focus: focus || null, kind: c.kind, line: null};
        p.controls.set(key, ctl);
        if (c.kind === "line")
            ctl.line = [c.x, c.y, c.w, c.h];
        setBounds(id, c.key, c.x, c.y, c.w, c.h);
        if (c.text !== null && c.kind !== "button")
            setText(id, c.key, c.text);
        if (c.name !== "" && c.aname !== "")
            setName(id, c.key, c.aname);
        return ctl;
    }

    const ctl = (id, key) => panels.get(id).controls.get(keyText(key));

    function setText(id, key, text) {
        const c = ctl(id, key);
        switch (c.kind) {
        case "button":
            putCaption(c.el, text);
            break;
        case "option":
        case "frame":
            putCaption(c.el.caption, text);
            break;
        case "text":
            // Lines break with CR LF; a text area's with LF.
            c.el.value = text.replace(/\r\n/g, "\n");
            c.el.scrollTop = 0;
            break;
        case "label":
            c.el.textContent = text;
            break;
        }
    }

    // The width of an autosized label for its caption now, in pixels; a
    // panel not shown yet is laid out unseen for it.
    function naturalWidth(id, key) {
        const p = panels.get(id);
        const c = ctl(id, key);
        const unseen = p.el.style.display === "none";
        if (unseen) {
            p.el.style.visibility = "hidden";
            p.el.style.display = "";
        }
        const w = c.el.style.width;
        c.el.style.width = "max-content";
        const natural = Math.ceil(c.el.getBoundingClientRect().width / scaleOf(c.el));
        c.el.style.width = w;
        if (unseen) {
            p.el.style.display = "none";
            p.el.style.visibility = "";
        }
        return natural;
    }

    // How much the desk's scale enlarges an element on screen.
    function scaleOf(el) {
        return el.offsetWidth > 0 ? el.getBoundingClientRect().width / el.offsetWidth : scale;
    }

    function setBounds(id, key, x, y, w, h) {
        const c = ctl(id, key);
        if (c.kind === "line") {
            c.line = [x, y, w, h];
            drawLine(c);
            return;
        }
        const s = c.el.style;
        s.left = px(x);
        s.top = px(y);
        s.width = px(w);
        s.height = px(h);
    }

    function drawLine(c) {
        const [x1, y1, x2, y2] = c.line;
        const dx = (x2 - x1) / 15, dy = (y2 - y1) / 15;
        const s = c.el.style;
        s.left = px(x1);
        s.top = px(y1);
        s.width = `${Math.hypot(dx, dy)}px`;
        s.transform = `rotate(${Math.atan2(dy, dx)}rad)`;
    }

    function setLineX2(id, key, x2) {
        const c = ctl(id, key);
        c.line[2] = x2;
        drawLine(c);
    }

    function setVisible(id, key, visible) {
        ctl(id, key).el.hidden = !visible;
    }

    function setFontSize(id, key, points) {
        ctl(id, key).el.style.fontSize = `${points}pt`;
    }

    function setName(id, key, name) {
        const c = ctl(id, key);
        (c.focus || c.el).setAttribute("aria-label", name);
    }

    function setDescription(id, key, text) {
        const c = ctl(id, key);
        (c.focus || c.el).setAttribute("aria-description", text);
    }

    function setPlace(id, key, pos, size) {
        const f = ctl(id, key).focus;
        f.setAttribute("aria-posinset", String(pos));
        f.setAttribute("aria-setsize", String(size));
    }

    function focus(id, key) {
        const c = ctl(id, key);
        if (c.focus)
            c.focus.focus({preventScroll: true});
    }

    function focusedKey(id) {
        const p = panels.get(id);
        const a = document.activeElement;
        if (!p || !a || !p.el.contains(a) || !a.dataset || a.dataset.key === undefined)
            return "";
        return p.controls.has(a.dataset.key) ? a.dataset.key : "";
    }

    function setSelected(id, key, on) {
        ctl(id, key).focus.checked = on;
    }

    // Puts the elements of a container (the client area, or a frame's
    // key) in the order given.
    function reorder(id, container, keys) {
        const p = panels.get(id);
        const parent = container === "" ? p.client : p.controls.get(container).el;
        for (const k of keys)
            parent.append(p.controls.get(k).el);
    }

    function setZ(id, key, z) {
        ctl(id, key).el.style.zIndex = String(z);
    }

    function listClear(id, key) {
        ctl(id, key).el.replaceChildren();
    }

    function listAdd(id, key, item) {
        const o = document.createElement("option");
        o.textContent = item;
        ctl(id, key).el.append(o);
    }

    function listPosition(id, key, pos) {
        ctl(id, key).el.selectedIndex = pos;
    }

    function setMenuChecked(id, key, on) {
        panels.get(id).menus.get(keyText(key)).el.setAttribute("aria-checked", on ? "true" : "false");
    }

    function openMenuOf(id, key) {
        openMenu(panels.get(id), keyText(key));
    }

    function setCaption(id, caption) {
        const p = panels.get(id);
        p.title.textContent = caption;
        p.el.setAttribute("aria-label", caption);
        showTitle();
    }

    function show(id) {
        const p = panels.get(id);
        p.el.style.display = "";
        place(p);
        front(p);
        layout();
    }

    function bringToFront(id) {
        const p = panels.get(id);
        p.el.style.display = "";
        front(p);
    }

    // Outer size in pixels, title bar and border included, unscaled.
    function outerSize(id) {
        const p = panels.get(id);
        return [p.el.offsetWidth, p.el.offsetHeight];
    }

    // A panel that goes hands the focus to the one in front of those left.
    function hide(id) {
        const p = panels.get(id);
        if (!p)
            return;
        const had = p.el.contains(document.activeElement);
        p.el.style.display = "none";
        const next = frontPanel();
        if (next && (had || !document.activeElement || document.activeElement === document.body))
            activatePanel(next);
        showTitle();
    }

    function remove(id) {
        const p = panels.get(id);
        if (!p)
            return;
        p.el.remove();
        panels.delete(id);
        layout();
        showTitle();
    }

    // The program has ended: every panel goes, and the page says so.
    function end() {
        for (const p of panels.values())
            p.el.remove();
        panels.clear();
        desk.style.transform = "";
        desk.style.height = "";
        document.body.style.height = "";
        const ended = document.getElementById("ended");
        if (ended)
            ended.hidden = false;
        document.title = "Vorbix（終了）";
    }

    // --- Keys -------------------------------------------------------------------

    const keyCodes = {Tab: 1, Enter: 2, " ": 3, Escape: 4, ArrowUp: 5, ArrowDown: 6, ArrowLeft: 7, ArrowRight: 8};

    // Alt (Option on a Mac) with a letter or digit, matched on the key's
    // place (event.code), is an access key; Tab, Enter, Space, Escape and
    // the arrows are the window's where the rules say so. Every other key,
    // and every key with Ctrl or Cmd, is left to the browser.
    function onKey(p, e) {
        if (e.isComposing || e.ctrlKey || e.metaKey)
            return;
        if (p.openMenu !== null && !e.altKey) {
            if (menuKey(p, e))
                e.preventDefault();
            return;
        }
        if (e.altKey) {
            const m = /^Key([A-Z])$|^Digit([0-9])$/.exec(e.code);
            if (!m || e.shiftKey)
                return;
            closeMenu(p);
            if (call("access", p.id, m[1] || m[2]))
                e.preventDefault();
            return;
        }
        const code = keyCodes[e.key];
        if (code === undefined)
            return;
        if (call("key", p.id, focusedKey(p.id), code, e.shiftKey))
            e.preventDefault();
    }

    return {
        init, hold, later, createPanel, addControl, setText, naturalWidth, setBounds, setLineX2, setVisible,
        setFontSize, setName, setDescription, setPlace, focus, focusedKey, setSelected, setZ, reorder, listClear, listAdd,
        listPosition, setMenuChecked, openMenuOf, setCaption, show, bringToFront, outerSize, hide, remove, end,
        layout,
    };
})();
globalThis.VorbixForms = VorbixForms;
