/*
 * Gives a block's hooks a face of their own: a template that holds a pointer to the block, and two
 * macros that, inside a class derived from it, generate a getter, a setter and a private member
 * for one hook. The first macro only stores the hook, so the block has to come and read it; the
 * second also assigns it to the block's member of the same name at the moment it is set. Both
 * macros end in a public section, so whatever is declared after them is public.
 */
#pragma once
// What the published hooks of the EFD blocks share: the block they stand for
// and the accessors of each hook.
#include "raducomponente.h"
#include "radutxtclass.h"

// The published face of a block's hooks.
template <class TBloco> class TEventsBlocoEFD : public TRADuComponent
{
  public:
    // Only keeps the pointer: no hook is copied to or from the block here, so one assigned
    // directly to the block's member does not show in the getters. The owner goes to the base
    // class and has no bearing on which block is served.
    explicit TEventsBlocoEFD(TBloco *bloco, TRADuComponent *owner = nullptr)
        : TRADuComponent(owner), m_bloco(bloco)
    {
    }
    // Gives the pointer back as it was passed, null included, so a caller has to check it before
    // use.
    TBloco *Bloco() const { return m_bloco; }

  protected:
    // Not deleted by this class, so the block must outlive its use through this object. It may be
    // null: the setters that forward to the block test it first, and a hook set in that state
    // stays only in this object's copy.
    TBloco *m_bloco;
};

// A hook kept here, which the block reads from here.
#define RADU_EVENTO_EFD(Nome)                                                                                \
    const TWriteRegistroEvent &Nome() const                                                                  \
    {                                                                                                        \
        return m_##Nome;                                                                                     \
    }                                                                                                        \
    void set##Nome(const TWriteRegistroEvent &valor)                                                         \
    {                                                                                                        \
        m_##Nome = valor;                                                                                    \
    }                                                                                                        \
                                                                                                             \
  private:                                                                                                   \
    TWriteRegistroEvent m_##Nome;                                                                            \
                                                                                                             \
  public:

// A hook kept here and set in the block too, in its member of the same name.
#define RADU_EVENTO_EFD_NO_BLOCO(Nome)                                                                       \
    const TWriteRegistroEvent &Nome() const                                                                  \
    {                                                                                                        \
        return m_##Nome;                                                                                     \
    }                                                                                                        \
    void set##Nome(const TWriteRegistroEvent &valor)                                                         \
    {                                                                                                        \
        m_##Nome = valor;                                                                                    \
        if (m_bloco)                                                                                         \
            m_bloco->Nome = valor;                                                                           \
    }                                                                                                        \
                                                                                                             \
  private:                                                                                                   \
    TWriteRegistroEvent m_##Nome;                                                                            \
                                                                                                             \
  public:
