#pragma once
// The plain component base of the file writers: an owner that outlives it, a
// name, and whether it is a part built by its owner (a sub-component) rather
// than something a program made on its own.
#include <QString>

class TRADuComponent
{
  public:
    explicit TRADuComponent(TRADuComponent *owner = nullptr) : m_owner(owner) {}
    virtual ~TRADuComponent() = default;
    TRADuComponent(const TRADuComponent &) = delete;
    TRADuComponent &operator=(const TRADuComponent &) = delete;

    TRADuComponent *Owner() const { return m_owner; }
    const QString &Name() const { return m_name; }
    void setName(const QString &valor) { m_name = valor; }
    bool SubComponente() const { return m_subComponente; }
    void setSubComponente(bool valor) { m_subComponente = valor; }

  private:
    TRADuComponent *m_owner;
    QString m_name;
    bool m_subComponente = false;
};
