/*
 * Implements ownership, naming and destruction of components. An owner and its component point at
 * each other, and only InsertComponent and RemoveComponent change that link. Destruction runs in a
 * fixed order: hooks, notice to linked components, owned components from last to first, then
 * leaving the owner. Free is the full way out, because it also calls BeforeDestruction while the
 * object is still whole.
 */
#include "component.h"

#include <QByteArray>

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

TObject::~TObject() = default;

QString TObject::ClassName() const
{
    return ClassNameOf(typeid(*this));
}

// The cut at '<' has to come before the search for "::", or a namespace inside the template
// arguments would be found. "a::Foo<b::Bar>" becomes "a::Foo" and then "Foo". If demangling fails,
// the raw name goes through the same steps.
QString ClassNameOf(const std::type_info &type)
{
    const char *mangled = type.name();
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = status == 0 && demangled ? QString::fromLatin1(demangled)
                                            : QString::fromLatin1(mangled);
    std::free(demangled);
    // Template helpers of the layer are not class names a caller compares with.
    const int lt = name.indexOf(QLatin1Char('<'));
    if (lt >= 0)
        name.truncate(lt);
    const int colons = name.lastIndexOf(QLatin1String("::"));
    if (colons >= 0)
        name = name.mid(colons + 2);
    return name;
}

TComponent::TComponent(TComponent *AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    destroying_ = true;
    RunDestroyHooks();
    // Tell the components that refer to this one.
    const std::vector<TComponent *> notifies = freeNotifies_;
    // The loop works on a copy, since a Notification override may call RemoveFreeNotification and
    // change the list.
    freeNotifies_.clear();
    for (TComponent *c : notifies) {
        auto &theirs = c->freeNotifies_;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        // Descendant parts of this object are already destroyed here, so a receiver may compare
        // the pointer but not use it as its former class.
        c->Notification(this, opRemove);
    }
    while (!components_.empty()) {
        TComponent *c = components_.back();
        c->Free();   // removes itself from components_
        if (!components_.empty() && components_.back() == c)
            components_.pop_back();
    }
    if (owner_) {
        owner_->RemoveComponent(this);
    }
}

void TComponent::RunDestroyHooks()
{
    // Swapping empties the member first. Free runs the hooks, and the destructor then finds none,
    // so each runs once.
    std::vector<std::function<void()>> hooks;
    hooks.swap(destroyHooks_);
    for (auto &h : hooks)
        h();
}

void TComponent::Free()
{
    if (!destroying_) {
        destroying_ = true;
        RunDestroyHooks();
        // Has to happen before delete: inside ~TComponent a descendant's override can no longer be
        // reached, and the destructor does not call it.
        BeforeDestruction();
    }
    delete this;
}

void TComponent::SetName(const QString &name)
{
    if (name == name_)
        return;
    // Empty names may repeat. Finding this component itself is no conflict, which allows a change
    // of letter case only, such as "edit1" to "Edit1".
    if (!name.isEmpty() && owner_) {
        TComponent *other = owner_->FindComponent(name);
        if (other && other != this)
            throw EComponentError(QStringLiteral("A component named %1 already exists").arg(name));
    }
    name_ = name;
}

TComponent *TComponent::Components(int index) const
{
    if (index < 0 || index >= int(components_.size()))
        throw EComponentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return components_[size_t(index)];
}

int TComponent::ComponentIndex() const
{
    if (!owner_)
        return -1;
    const auto &list = owner_->components_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

TComponent *TComponent::FindComponent(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    // Looks at directly owned components only, not at what those own in turn.
    for (TComponent *c : components_)
        if (c->name_.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent *component)
{
    if (!component || component->owner_ == this)
        return;
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    if (!component->name_.isEmpty() && FindComponent(component->name_))
        throw EComponentError(
            QStringLiteral("A component named %1 already exists").arg(component->name_));
    components_.push_back(component);
    component->owner_ = this;
}

void TComponent::RemoveComponent(TComponent *component)
{
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it == components_.end())
        return;
    components_.erase(it);
    component->owner_ = nullptr;
    // Also sent when a component merely changes owner, so opRemove does not by itself mean that it
    // is being destroyed.
    Notification(component, opRemove);
}

void TComponent::FreeNotification(TComponent *other)
{
    if (!other || other == this)
        return;
    // The link is entered on both sides, once each. The destructor relies on this to take itself
    // off the other's list.
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
        freeNotifies_.push_back(other);
    if (std::find(other->freeNotifies_.begin(), other->freeNotifies_.end(), this) ==
        other->freeNotifies_.end())
        other->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent *other)
{
    if (!other)
        return;
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), other),
                        freeNotifies_.end());
    other->freeNotifies_.erase(
        std::remove(other->freeNotifies_.begin(), other->freeNotifies_.end(), this),
        other->freeNotifies_.end());
}

void TComponent::Notification(TComponent *, TOperation) {}
