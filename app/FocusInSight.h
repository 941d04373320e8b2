#pragma once

class QScrollArea;

// Keeps the control with the keyboard focus in view in `scroller`, however
// the focus got there (Tab, a mnemonic, the return from a menu or a dialog):
// the content scrolls, as little as it can, until the control is wholly
// visible, or, where it is taller or wider than the view, its top left
// corner and so the first lines of its text are.
void keepFocusInSight(QScrollArea *scroller);
