#pragma once
// A small dependency container: instances bound by type, and a queue of objects
// whose declared dependencies are filled in before they are used.
#include <any>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Container;

// An object with fields that ask for injection.
class Injectable {
public:
    virtual ~Injectable() = default;
    virtual void Inject(Container&) {}
};

class Container {
public:
    template <typename T>
    void Bind(T* instance) {
        m_bindings[std::type_index(typeid(T))] = static_cast<void*>(instance);
    }
    template <typename T>
    void BindOwned(std::shared_ptr<T> instance) {
        Bind<T>(instance.get());
        m_owned.push_back(std::move(instance));
    }
    template <typename T>
    T* Resolve() const {
        auto it = m_bindings.find(std::type_index(typeid(T)));
        return it == m_bindings.end() ? nullptr : static_cast<T*>(it->second);
    }
    void QueueForInjection(Injectable* target) { m_queue.push_back(target); }
    void InjectQueued() {
        auto queue = std::move(m_queue);
        m_queue.clear();
        for (auto* t : queue) t->Inject(*this);
    }
    void InjectInto(Injectable& target) { target.Inject(*this); }

private:
    std::unordered_map<std::type_index, void*> m_bindings;
    std::vector<std::shared_ptr<void>> m_owned;
    std::vector<Injectable*> m_queue;
};

} // namespace engine
