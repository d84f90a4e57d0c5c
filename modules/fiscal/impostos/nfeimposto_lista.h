#pragma once
// A situation list of the tax-table editor: a bound list that tells when the
// focus comes into it and when it leaves after its choice was written; the
// list's own drop-down coming and going is neither.
#include "vx_comboradiobox.h"

#include <QFocusEvent>

#include <functional>

class TNFeImpostoLista : public TVXComboRadioBox
{
  public:
    using TVXComboRadioBox::TVXComboRadioBox;

    std::function<void()> OnEnter;
    std::function<void()> OnExit;

  protected:
    void focusInEvent(QFocusEvent *event) override
    {
        TVXComboRadioBox::focusInEvent(event);
        if (OnEnter && event->reason() != Qt::PopupFocusReason)
            OnEnter();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        TVXComboRadioBox::focusOutEvent(event);
        if (OnExit && event->reason() != Qt::PopupFocusReason)
            OnExit();
    }
};
