#include "platform/gui/components.h"

#include <QHash>
#include <QPointer>

namespace quivel::platform {

namespace {

constexpr const char *kOwnedListName = "quivel_owned_components";
constexpr const char *kInternalPartProperty = "quivelInternalPart";

// The list of what an owner owns: a hidden child of the owner, so that it goes with the owner
// and frees the owned components on its way out.
class OwnedList : public QObject {
public:
  explicit OwnedList(QObject *owner) : QObject(owner) { setObjectName(kOwnedListName); }
  ~OwnedList() override {
    const QList<QPointer<QObject>> owned = items;
    items.clear();
    for (const QPointer<QObject> &component : owned)
      delete component.data();
  }
  QList<QPointer<QObject>> items;
};

// component → its owner's list.
QHash<const QObject *, QPointer<OwnedList>> &ownerLists() {
  static QHash<const QObject *, QPointer<OwnedList>> lists;
  return lists;
}

OwnedList *ownedListOf(const QObject *owner, bool create) {
  for (QObject *child : owner->children()) {
    if (child->objectName() == QLatin1String(kOwnedListName))
      if (auto *list = dynamic_cast<OwnedList *>(child))
        return list;
  }
  return create ? new OwnedList(const_cast<QObject *>(owner)) : nullptr;
}

void leaveOwner(const QObject *component) {
  auto &lists = ownerLists();
  auto it = lists.find(component);
  if (it == lists.end())
    return;
  if (OwnedList *list = it->data()) {
    for (qsizetype i = 0; i < list->items.size(); ++i) {
      if (list->items[i].data() == component) {
        list->items.removeAt(i);
        break;
      }
    }
  }
  lists.erase(it);
}

} // namespace

void setOwner(QObject *component, QObject *owner) {
  if (!component)
    return;
  const bool known = ownerLists().contains(component);
  leaveOwner(component);
  if (!owner)
    return;
  OwnedList *list = ownedListOf(owner, true);
  list->items.append(component);
  ownerLists().insert(component, list);
  if (!known)
    QObject::connect(component, &QObject::destroyed, [component] { leaveOwner(component); });
}

QObject *Owner(const QObject *component) {
  auto &lists = ownerLists();
  auto it = lists.constFind(component);
  if (it == lists.constEnd() || !it->data())
    return nullptr;
  return it->data()->parent();
}

QList<QObject *> Components(const QObject *owner) {
  QList<QObject *> result;
  if (!owner)
    return result;
  if (OwnedList *list = ownedListOf(owner, false)) {
    for (const QPointer<QObject> &component : list->items)
      if (component)
        result.append(component.data());
  }
  return result;
}

int ComponentCount(const QObject *owner) {
  return static_cast<int>(Components(owner).size());
}

void freeComponents(QObject *owner) {
  for (QObject *component : Components(owner))
    delete component;
}

QList<QWidget *> Controls(const QWidget *parent) {
  QList<QWidget *> result;
  if (!parent)
    return result;
  // The scroll boxes ask at every move of a child: one allocation, not one per doubling.
  result.reserve(parent->children().size());
  for (QObject *child : parent->children()) {
    auto *widget = qobject_cast<QWidget *>(child);
    if (widget && !widget->isWindow() && !isInternalPart(widget))
      result.append(widget);
  }
  return result;
}

int ControlCount(const QWidget *parent) {
  return static_cast<int>(Controls(parent).size());
}

int ControlIndex(const QWidget *control) {
  if (!control || !control->parentWidget())
    return -1;
  return static_cast<int>(
      Controls(control->parentWidget()).indexOf(const_cast<QWidget *>(control)));
}

void markInternalPart(QWidget *part) {
  part->setProperty(kInternalPartProperty, true);
}

bool isInternalPart(const QWidget *widget) {
  // Looking a property up by name searches every class's property table first; the mark is a
  // dynamic property, and most widgets have none, so their list answers at once.
  const QList<QByteArray> names = widget->dynamicPropertyNames();
  return !names.isEmpty() && names.contains(kInternalPartProperty) &&
         widget->property(kInternalPartProperty).toBool();
}

} // namespace quivel::platform
