// Root classes of the screen layer: TObject (class name of the dynamic type) and TComponent
// (a named object owned by another; an owner lists what it owns in creation order and frees it
// when it is freed).
#pragma once

#include "uitypes.h"

#include <QString>

#include <functional>
#include <typeinfo>
#include <memory>
#include <utility>
#include <vector>

#include <core/exceptions.h>

// A component operation that cannot be done (duplicate name, invalid state ...).
class EComponentError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EComponentError"); }
};

class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EInvalidOperation"); }
};

class TObject {
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject();

    // Name of the object's own class, e.g. "TSpeedButton" or "TF_DigitacaoPedido": the dynamic
    // type, so a descendant reports its own name. Behaviour keyed on exact class names (the
    // read-only freeze) relies on this.
    virtual QString ClassName() const;

    template <class T>
    bool Is() const { return dynamic_cast<const T *>(this) != nullptr; }
};

// Class name as ClassName reports it, from a type.
QString ClassNameOf(const std::type_info &type);
template <class T>
QString ClassNameOf() { return ClassNameOf(typeid(T)); }

enum TOperation { opInsert, opRemove };

class TComponent : public TObject {
public:
    explicit TComponent(TComponent *AOwner = nullptr);
    // Frees the owned components, the last created first.
    ~TComponent() override;

    // Two-phase creation: construct (build members and controls), then AfterConstruction (a
    // form's create handler). Use this (or TApplication::CreateForm) for forms and data modules.
    template <class T, class... Args>
    static T *Create(TComponent *AOwner, Args &&...args)
    {
        T *object = new T(AOwner, std::forward<Args>(args)...);
        try {
            object->AfterConstruction();
        } catch (...) {
            object->Free();
            throw;
        }
        return object;
    }

    // Runs BeforeDestruction (a form's destroy handler) and deletes the object.
    void Free();
    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}
    bool Destroying() const { return destroying_; }

    QString Name() const { return name_; }
    // Names are unique (ignoring letter case) among the components of one owner.
    virtual void SetName(const QString &name);
    TComponent *Owner() const { return owner_; }

    int ComponentCount() const { return int(components_.size()); }
    TComponent *Components(int index) const;
    const std::vector<TComponent *> &ComponentList() const { return components_; }
    int ComponentIndex() const;
    // An owned component by name, ignoring letter case; nullptr when none.
    TComponent *FindComponent(const QString &name) const;
    template <class T>
    T *Find(const QString &name) const { return dynamic_cast<T *>(FindComponent(name)); }
    void InsertComponent(TComponent *component);
    void RemoveComponent(TComponent *component);

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // The other component is told (Notification with opRemove) when this one is destroyed, and
    // the reverse: for components that refer to each other (a control and its popup menu).
    void FreeNotification(TComponent *other);
    void RemoveFreeNotification(TComponent *other);

    // A handler bound to a method of this component's class, called virtually: a descendant's
    // override runs in place of the base's. Typical use in a screen's constructor:
    //     B_Novo->OnClick = Handler(&TF_EntryGrid5::B_NovoClick);
    template <class C, class R, class... A>
    std::function<R(A...)> Handler(R (C::*method)(A...))
    {
        C *self = static_cast<C *>(this);
        return [self, method](A... args) -> R { return (self->*method)(std::forward<A>(args)...); };
    }

    // *ref is set to nullptr when this component is freed (global instance pointers of screens,
    // cleared before the object goes away).
    template <class T>
    void ClearOnDestroy(T **ref)
    {
        T *self = dynamic_cast<T *>(this);
        AddDestroyHook([ref, self] {
            if (*ref == self)
                *ref = nullptr;
        });
    }
    // Runs once when the component starts being freed.
    void AddDestroyHook(std::function<void()> hook) { destroyHooks_.push_back(std::move(hook)); }

protected:
    virtual void Notification(TComponent *component, TOperation operation);
    void RunDestroyHooks();
    void MarkDestroying() { destroying_ = true; }

private:
    TComponent *owner_ = nullptr;
    QString name_;
    int tag_ = 0;
    bool destroying_ = false;
    std::vector<TComponent *> components_;
    std::vector<TComponent *> freeNotifies_;
    std::vector<std::function<void()>> destroyHooks_;
};
