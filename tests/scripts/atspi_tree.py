"""What a screen reader reads of the app, over AT-SPI."""

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

State = Atspi.StateType
Role = Atspi.Role


class Node:
    """One accessible as a reader meets it. Its states are read at once (a
    walk needs them for every node); its name and role when first asked, then
    kept, so that a node gone by the time it is printed still reads."""

    def __init__(self, accessible):
        self.accessible = accessible
        self._name = self._role = self._role_name = None
        try:
            states = accessible.get_state_set()
            self.states = {state for state in _ALL_STATES if states.contains(state)}
        except gi.repository.GLib.Error:
            self.states = set()

    def _read(self):
        if self._role is not None:
            return
        try:
            self._name = self.accessible.get_name() or ""
            self._role = self.accessible.get_role()
            self._role_name = self.accessible.get_role_name() or ""
        except gi.repository.GLib.Error:
            self._name, self._role, self._role_name = "", Role.INVALID, "gone"

    @property
    def name(self):
        self._read()
        return self._name

    @property
    def role(self):
        self._read()
        return self._role

    @property
    def role_name(self):
        self._read()
        return self._role_name

    def has(self, state):
        return state in self.states

    def text(self):
        try:
            return Atspi.Text.get_text(self.accessible, 0, -1) or ""
        except (gi.repository.GLib.Error, TypeError):
            return ""

    def __str__(self):
        return '%s "%s"' % (self.role_name, self.name)


_ALL_STATES = (State.FOCUSED, State.SHOWING, State.SENSITIVE, State.SELECTED, State.FOCUSABLE)


def application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_name() == name:
                return app
        except gi.repository.GLib.Error:
            continue
    return None


def _children(accessible):
    try:
        count = accessible.get_child_count()
    except gi.repository.GLib.Error:
        return []
    found = []
    for i in range(count):
        try:
            child = accessible.get_child_at_index(i)
        except gi.repository.GLib.Error:
            continue
        if child is not None:
            found.append(child)
    return found


def walk(root, showing_only=True):
    """Every node under root with its path of child indices, depth first, in
    the order a reader finds them; what is not showing is left out, with all
    it holds."""
    stack = [(root, ())]
    while stack:
        accessible, path = stack.pop()
        node = Node(accessible)
        if path and showing_only and not node.has(State.SHOWING):
            continue
        yield node, path
        children = _children(accessible)
        stack.extend((children[i], path + (i,)) for i in reversed(range(len(children))))


def top_level(app):
    """The application's own children: its windows, and its menus while open."""
    return [Node(child) for child in _children(app)]


ITEM_VIEWS = (Role.LIST, Role.TABLE, Role.TREE, Role.TREE_TABLE, Role.LIST_BOX)
MENUS = (Role.POPUP_MENU, Role.MENU)


class Ambiguous(Exception):
    pass


def focused(app):
    """The node a reader finds focused: the deepest of those that say so.
    They must lie on one line down the tree (a list, then its row); an open
    menu holds the keyboard, so while one is open the focus is in it. Nodes
    apart that each say they have the focus raise Ambiguous."""
    found = [(node, path) for node, path in walk(app) if path and node.has(State.FOCUSED)]
    menus = [path[:1] for node, path in walk_top(app) if node.role in MENUS]
    if menus:
        inside = [(node, path) for node, path in found if path[:1] in menus]
        if not inside:
            raise Ambiguous("a menu is open and nothing in it has the focus; focused: %s"
                            % ", ".join(str(n) for n, _ in found))
        found = inside
    for (above, above_path), (below, below_path) in zip(found, found[1:]):
        if below_path[:len(above_path)] != above_path:
            raise Ambiguous("nodes apart say they have the focus: %s" % ", ".join(str(n) for n, _ in found))
    return found[-1][0] if found else None


def walk_top(app):
    return [(Node(child), (i,)) for i, child in enumerate(_children(app))]


def dump(app):
    lines = []
    for node, path in walk(app):
        marks = " [focused]" if node.has(State.FOCUSED) else ""
        lines.append("%s%s%s" % ("  " * len(path), node, marks))
    return "\n".join(lines)
