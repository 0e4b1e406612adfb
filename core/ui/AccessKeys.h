// Access keys: the active screen's own controls first, then the main window's menu.
#pragma once

class QApplication;

namespace orvane {

// Captions of several screens give a button and a box's label the same access key ("&Save" and
// "Quick &Search", "&Go to Result Entry" and "&Gender"); Qt would only move the focus between them,
// so the key would never press the button. With this rule the key goes first to the box (or the tab)
// and, pressed again from there, presses the one visible button of the window (or of its frame in the
// main window) that carries it: the search box is never traded for a save. Two such buttons take the
// focus in turn.
//
// A screen in the main window also shares its keys with the menu bar ("&Refresh" and "&Reports"):
// the screen that has the keyboard keeps every key one of its controls carries, and the menu bar
// opens its menus by the others.
//
// An Alt key that nothing carries types nothing into a box.
//
// Ctrl+Tab and Ctrl+PgDn (with Shift, or Ctrl+PgUp, backwards) turn the page of the tab control the
// keyboard is in, to its next page that is open; outside a tab control Ctrl+Tab goes on to the main
// window's next screen. In a grid that keeps Tab among its cells (core/ui/GridKeys.h) Ctrl+Tab and
// Ctrl+Shift+Tab instead leave the grid for the control after or before it.
void installAccessKeyRule(QApplication *application);

// Application event filters run last installed first, and a QMdiArea installs one that takes Ctrl+Tab
// from every window above it; the main window calls this once its area is made.
void keepAccessKeyRuleFirst();

} // namespace orvane
