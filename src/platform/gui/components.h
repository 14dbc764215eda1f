#pragma once

// Ownership as the class library has it, apart from the parent: a component may be owned by
// one object and shown on another. When the owner goes, it frees everything it owns,
// wherever that is parented; a component freed earlier simply leaves its owner's list. A
// widget's parent still frees its children as Qt does.
//
// Control order: the child widgets of a parent, bottom first, are its controls in z-order.

#include <QList>
#include <QObject>
#include <QWidget>

namespace quivel::platform {

// Makes owner the owner of component (nullptr: no owner). The component joins the end of the
// owner's list.
void setOwner(QObject *component, QObject *owner);
// The owner of a component; nullptr when it has none or the owner is gone.
QObject *Owner(const QObject *component);
// What an owner owns, in the order it came to own it.
QList<QObject *> Components(const QObject *owner);
int ComponentCount(const QObject *owner);
// Frees everything the owner owns (the owner stays).
void freeComponents(QObject *owner);

// The controls of a parent in z-order (bottom first): its child widgets that are not windows
// and not marked as internal parts of the parent.
QList<QWidget *> Controls(const QWidget *parent);
int ControlCount(const QWidget *parent);
// The z-order index of a control among its parent's controls; -1 without a parent.
int ControlIndex(const QWidget *control);
// Marks a child widget as a part of its parent that does not count as one of its controls
// (the scroll bars of a scroll box).
void markInternalPart(QWidget *part);
bool isInternalPart(const QWidget *widget);

} // namespace quivel::platform
