#!/usr/bin/python3
"""The real app on a desktop, by keys alone, as a screen reader user meets it.

The app runs under Xvfb with a window manager and the AT-SPI bus, against a
private root and a place service of this check's own on 127.0.0.1. Keys go
in through the X server (xdotool); after each one the focused node is read
over AT-SPI. A listener on the bus hears the app's events, as a screen
reader does (atspi_listener.py). Templates are imported through "Import
JSON": the file's path typed in the file dialog, its list of completions
open, and Return; each time the keys go on in the window after it (Tab, then
Return opens the template). At 390x844 and at 320x480:
- a place is searched, a completion taken by Down and Return (the reader
  told which place Down chose) and the place used by "Use Location", and
  every Tab round on the way reaches "Cancel" (and "Use Location" whenever
  it is on) and comes back where it began;
- a PDF row's menu, opened by the Menu key, is a popup menu in the tree whose
  items are read by their names, the current one focused.

Usage: desktop_keys_check.py APP_BINARY [--keep DIR]
Exit 77 (skipped) when the desktop tools are not installed.
"""

import argparse
import json
import os
import shutil
import sys
import time
import traceback

# The helpers beside this script are imported from the source tree, which
# the check leaves as it found it: no bytecode cache written there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_session  # noqa: E402
from desktop_session import DesktopSession, Timeout, wait_for  # noqa: E402

SKIPPED = 77
SIZES = ((390, 844), (320, 480))
FIXTURES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "fixtures")
TEMPLATE, ROW = "Visit", "Place"
PDF_FOLDER, PDF_NAME = "Visit", "Harbour report.pdf"
# The keys' loss after a file dialog came and went from one try to the next.
IMPORTS = 3


# How long nodes apart may each say they have the focus before that is a
# fault: reading the tree takes many calls, and the focus may move between
# two of them, never for this long.
AMBIGUOUS_FOR = 5.0


class Check:
    def __init__(self, session, tree, app_name="PeloraForms", heard_log=None):
        self.session = session
        self.at = tree
        self.app_name = app_name
        self.heard_log = heard_log
        self.keys = 0
        self._app = None
        self.passed = False

    # ---- reading ---------------------------------------------------------

    def app(self):
        if self._app is None:
            self._app = wait_for("the app on the accessibility bus", lambda: self.at.application(self.app_name))
        return self._app

    def focused(self):
        """The node a reader finds focused now (None: nothing is)."""
        since = None
        while True:
            try:
                return self.at.focused(self.app())
            except self.at.Ambiguous as ambiguous:
                now = time.monotonic()
                since = since or now
                if now - since > AMBIGUOUS_FOR:
                    raise AssertionError(str(ambiguous))
                time.sleep(0.05)

    def wait_focus(self, what, condition):
        """The focused node once condition(node) holds."""
        return wait_for(what, lambda: (lambda node: node if node is not None and condition(node) else None)(
            self.focused()))

    def wait_focus_named(self, name, role=None):
        return self.wait_focus('the focus on "%s"' % name,
                               lambda node: node.name == name and (role is None or node.role == role))

    def find(self, what, condition):
        """The first node in view that matches, once there is one."""
        return wait_for(what, lambda: next((node for node, _ in self.at.walk(self.app()) if condition(node)), None))

    # ---- what the listener heard ------------------------------------------

    def heard_mark(self):
        return os.path.getsize(self.heard_log)

    def heard(self, what, condition, since):
        """The first event heard after the mark since that matches, once
        there is one."""
        def find():
            with open(self.heard_log) as log:
                log.seek(since)
                for line in log:
                    if line.endswith("\n"):
                        event = json.loads(line)
                        if condition(event):
                            return event
            return None

        return wait_for(what, find)

    # ---- keys ------------------------------------------------------------

    def press(self, key):
        self.keys += 1
        self.session.key(key)

    def type(self, text):
        self.keys += len(text)
        self.session.type(text)

    def tab(self, backwards=False, before=None):
        """One Tab (or Shift+Tab) from before (else from where the focus is
        read to be); the node the focus moves to."""
        before = before or self.focused()
        self.press("shift+Tab" if backwards else "Tab")

        def moved():
            now = self.focused()
            if now is None or (before is not None and now.accessible == before.accessible):
                return None
            return now

        try:
            return wait_for("Tab to move on from %s" % before, moved)
        except Timeout:
            raise AssertionError("Tab left the focus on %s" % before)

    def tab_to(self, name, backwards=False, limit=40, before=None):
        node = before or self.focused()
        for _ in range(limit):
            if node is not None and node.name == name:
                return node
            node = self.tab(backwards, node)
        raise AssertionError('%d Tabs did not reach "%s"; the focus is on %s' % (limit, name, node))

    def tab_round(self, backwards=False):
        """Tab until the focus is back where it started: the stops of one
        round, in order, each as a reader reads it."""
        start = self.focused()
        assert start is not None, "nothing has the focus"
        stops = [start]
        node = start
        for _ in range(40):
            node = self.tab(backwards, node)
            if node.accessible == start.accessible:
                return stops
            stops.append(node)
        raise AssertionError("40 Tabs never came back to %s: %s" % (start, ", ".join(map(str, stops))))


def make_template(check):
    """A template "Visit" with one "Location text" row named "Place", by keys."""
    at = check.at
    check.wait_focus_named("Continue")
    check.press("Return")
    check.wait_focus('the first screen after "Continue"', lambda node: node.role != at.Role.INVALID)
    check.tab_to("Build Forms")
    check.press("Return")
    check.tab_to("Add")
    check.press("Return")
    check.wait_focus_named("Template name")
    check.type(TEMPLATE)
    check.press("Return")
    check.wait_focus_named(TEMPLATE)
    check.tab_to("Add")
    check.press("Return")
    check.wait_focus_named("Row Title")
    check.type(ROW)
    check.tab_to("Input Type")
    check.press("Return")
    at = check.at
    check.find("the kinds open", lambda node: node.role == at.Role.LIST and node.name == "Input Type")
    # Tab goes from the row into its open list of kinds.
    check.press("Tab")
    check.find("the kinds with the focus", lambda node: node.role == at.Role.LIST and node.name == "Input Type" and
               node.has(at.State.FOCUSED))
    for _ in range(30):
        if check.focused().name == "Location text":
            break
        before = check.focused()
        check.press("Down")
        wait_for("Down in the kinds", lambda: check.focused().accessible != before.accessible)
    check.press("Return")
    check.wait_focus_named("Input Type")
    check.tab_to("Save")
    check.press("Return")
    check.find("the row in the template", lambda node: node.role == at.Role.LIST_ITEM and node.name.startswith(ROW))


def write_template(folder, number):
    """A template exchange file of one text row; its path and its name."""
    name = "Imported %d" % number
    path = os.path.join(folder, "import%d.json" % number)
    with open(path, "w") as out:
        json.dump({"formtemplatename": name, "rows": [{"title": "Room %d" % number, "inputtype": "Text box",
                                                        "ismandatory": "No"}], "version": 2}, out)
    return path, name


def import_templates(check, folder):
    """Templates imported by keys through "Import JSON": in the file dialog
    the path typed, the list of completions open, Return. The window then
    takes the keys again at once: the focus back on "Import JSON", Tab goes
    on, Return opens the imported template."""
    at = check.at
    for number in range(1, IMPORTS + 1):
        path, name = write_template(folder, number)
        check.tab_to("Import JSON")
        check.press("Return")
        check.wait_focus_named("File name:", at.Role.TEXT)
        before = len(check.session.visible_windows())
        check.type(path)
        # Typed out, the field's list of completions is open: one window more.
        wait_for("the list of completions", lambda: len(check.session.visible_windows()) > before)
        check.press("Return")
        check.find("the imported template", lambda node: node.role == at.Role.LIST_ITEM and node.name.startswith(name))
        wait_for("the file dialog to close", lambda: not any(node.role == at.Role.DIALOG
                                                              for node in at.top_level(check.app())))
        check.wait_focus_named("Import JSON")
        after = check.tab()
        check.tab_to(name, before=after)
        check.press("Return")
        check.find("the imported template's rows", lambda node: node.role == at.Role.LIST_ITEM and
                   node.name.startswith("Room %d" % number))
        print("  import %d by keys: the focus back on \"Import JSON\", Tab to %s, Return opened \"%s\""
              % (number, after, name), flush=True)
        check.press("Escape")
        check.find("the template list", lambda node: node.name == "Import JSON" and node.has(at.State.SHOWING))


def open_form(check):
    check.tab_to("Pelora Forms")
    check.press("Return")
    check.tab_to("%s, 0" % TEMPLATE)
    check.press("Return")
    check.tab_to("Add")
    check.press("Return")
    check.wait_focus_named(ROW)


def expect_round(check, step, backwards=False):
    """One Tab (or Shift+Tab) round: it reaches "Cancel", and "Use Location"
    whenever that is on, and comes back where it began."""
    at = check.at
    stops = check.tab_round(backwards)
    names = [node.name for node in stops]
    use = check.find("the Use Location button", lambda node: node.name == "Use Location" and
                     node.role == at.Role.PUSH_BUTTON)
    wanted = ["Cancel"] + (["Use Location"] if use.has(at.State.SENSITIVE) else [])
    missing = [name for name in wanted if name not in names]
    if missing:
        raise AssertionError("%s: %s never reached; the round: %s" % (step, ", ".join(missing), " | ".join(
            map(str, stops))))
    print("  %s%s: %d stops: %s" % (step, " (Shift+Tab)" if backwards else "", len(stops),
                                    " | ".join(str(node) for node in stops)), flush=True)
    return stops


def search_place(check, size, keep):
    """The place search at one window size, by keys alone, to a place taken."""
    at = check.at
    check.tab_to("Search location")
    check.press("Return")
    check.wait_focus_named("Search for a place")
    check.press("ctrl+a")
    check.type("harb")
    check.find("the completions", lambda node: node.role == at.Role.LIST_ITEM and node.name.startswith("Harbour Museum"))
    check.session.screenshot(os.path.join(keep, "completions-%dx%d.png" % size))
    expect_round(check, "%dx%d, the completions open" % size)
    expect_round(check, "%dx%d, the completions open" % size, backwards=True)
    check.wait_focus_named("Search for a place")
    # The second completion by Down and Return in the field; the keys stay
    # there, and a reader is told the place chosen.
    mark = check.heard_mark()
    check.press("Down")
    check.press("Down")
    check.find("the second completion chosen", lambda node: node.role == at.Role.LIST_ITEM and
               node.name.startswith("Harbour Lights") and node.has(at.State.SELECTED))
    check.heard("a reader told of the focused field's new description", lambda event: event["type"] == (
        "object:property-change:accessible-description") and event["name"] == "Search for a place", since=mark)
    told = check.focused().accessible.get_description()
    if check.focused().name != "Search for a place" or not told.startswith("Harbour Lights"):
        raise AssertionError("after Down the focus is on %s, described as %r" % (check.focused(), told))
    print("  Down in the field: the reader hears \"%s\"" % told, flush=True)
    check.press("Return")
    # The field keeps the focus from the Return on: a reader has it at once.
    field = check.focused()
    if field is None or field.name != "Search for a place":
        raise AssertionError("after the Return that takes a place the focus is on %s" % field)
    check.find("the place found", lambda node: node.role == at.Role.LIST_ITEM and
               node.name.startswith("Harbour Lights Cafe, Clink Street"))
    check.find("Use Location on", lambda node: node.name == "Use Location" and node.has(at.State.SENSITIVE))
    check.wait_focus_named("Search for a place")
    expect_round(check, "%dx%d, a place found" % size)
    expect_round(check, "%dx%d, a place found" % size, backwards=True)
    check.tab_to("Use Location")
    check.press("Return")
    check.wait_focus_named(ROW)
    value = check.focused().text()
    if not value.startswith("Harbour Lights Cafe,\n"):
        raise AssertionError("the row holds %r" % value)


def read_row_menu(check):
    """A PDF row's menu, opened by the menu key, read while it is open."""
    at = check.at
    check.tab_to("PDFs")
    check.press("Return")
    check.tab_to("%s PDF, 1" % PDF_FOLDER)
    check.press("Return")
    for _ in range(10):
        node = check.focused()
        if node is not None and node.role == at.Role.LIST_ITEM and node.name == PDF_NAME:
            break
        check.tab()
    check.press("Menu")
    menu = wait_for("a popup menu among the application's children",
                    lambda: next((node for node in at.top_level(check.app()) if node.role in at.MENUS), None))
    entries = [at.Node(menu.accessible.get_child_at_index(i)) for i in range(menu.accessible.get_child_count())]
    names = [entry.name for entry in entries]
    if names != ["Delete", "More", "Rename", "Email"]:
        raise AssertionError("the menu reads %s" % names)
    current = check.wait_focus("the focus on the menu's first entry", lambda node: node.role == at.Role.MENU_ITEM)
    if current.name != "Delete":
        raise AssertionError("the menu opens on %s" % current)
    print("  the row's menu: %s, the focus on %s" % (", ".join(names), current), flush=True)
    check.press("Escape")
    wait_for("the menu to close", lambda: not any(node.role in at.MENUS for node in at.top_level(check.app())))
    check.wait_focus_named(PDF_NAME, at.Role.LIST_ITEM)


def run(check, keep, folder):
    started = time.monotonic()
    make_template(check)
    window = check.session.app_window()
    check.press("Escape")
    import_templates(check, folder)
    open_form(check)
    for size in SIZES:
        check.session.resize(window, *size)
        search_place(check, size, keep)
        check.session.screenshot(os.path.join(keep, "place-%dx%d.png" % size))
    read_row_menu(check)
    print("desktop check: %d imports, the place search at %s and the row menu by %d keys in %.1f s"
          % (IMPORTS, " and ".join("%dx%d" % size for size in SIZES), check.keys, time.monotonic() - started),
          flush=True)


def prepare_root(root, places_url):
    support = os.path.join(root, "Application Support")
    os.makedirs(support, mode=0o700)
    with open(os.path.join(support, "Places.json"), "w") as out:
        out.write('{"geocoderBaseURL": "%s", "nmeaPositionSource": "%s"}\n'
                  % (places_url, os.path.join(FIXTURES, "nmea", "bankside.nmea")))
    folder = os.path.join(root, "Documents", "PDF", PDF_FOLDER)
    os.makedirs(folder, mode=0o700)
    shutil.copyfile(os.path.join(FIXTURES, "pdf", "preview_text_and_photo.pdf"), os.path.join(folder, PDF_NAME))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("app")
    parser.add_argument("--keep", help="a folder for the screenshots and the app's output")
    args = parser.parse_args()

    missing = desktop_session.missing_tools()
    try:
        import atspi_tree
    except (ImportError, ValueError) as error:
        missing.append("python3-gi with AT-SPI (%s)" % error)
    if missing:
        print("skipped: the desktop check needs %s (scripts/install-deps installs them)" % ", ".join(missing))
        return SKIPPED

    from loopback_places import LoopbackPlaces

    work = desktop_session.temporary_folder()
    keep = args.keep or work
    os.makedirs(keep, exist_ok=True)
    session = DesktopSession(work)
    started = time.monotonic()
    check = None
    try:
        with LoopbackPlaces() as places:
            root = os.path.join(work, "root")
            prepare_root(root, places.base_url)
            session.start()
            heard = os.path.join(keep, "heard.jsonl")
            session.start_listener(heard)
            session.start_app(os.path.abspath(args.app), root, os.path.join(keep, "app.log"))
            check = Check(session, atspi_tree, heard_log=heard)
            run(check, keep, work)
            check.passed = True
        print("desktop check: %d keys in %.1f s" % (check.keys, time.monotonic() - started))
        return 0
    except Exception:
        traceback.print_exc()
        if check is not None:
            try:
                print("focus now: %s" % check.focused())
                print(atspi_tree.dump(check.app()))
            except Exception:
                pass
        session.screenshot(os.path.join(keep, "failure.png"))
        print("what a reader heard is in %s" % os.path.join(keep, "heard.jsonl"))
        print("the screen is in %s, the app's output in %s" % (os.path.join(keep, "failure.png"),
                                                                 os.path.join(keep, "app.log")))
        return 1
    finally:
        session.stop()
        if not args.keep and check is not None and check.passed:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
