#pragma once
// What the cash-book dialogs share: their buttons and title bar in the
// theme's look, typed fields, the pick lists of accounts and payment forms,
// and the values read back from the fields.
#include "platform/rtl/currency.h"
#include "vx_const.h"
#include "vx_form_titulada.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace vxcaixactl {

TVXButton *botao(QWidget *parent, TVXTheme *tema, const QString &nome, const QString &texto);
// The title bar across the top of a dialog (Arial 19 px bold, 32 px high)
// and, for the frame of a window (TVXFormTitulada::Moldura), the column under
// it with that bottom margin and spacing.
TVXPanel *titulo(QWidget *parent, TVXTheme *tema, const QString &texto);
TVXEstiloTitulo estiloTitulo(int margemInferior, int espacamento = -1);
TVXControlEdit *campo(QWidget *parent, TVXTheme *tema, const QString &nome, TVXEditStyles estilo);
// A list the user picks from; an editable one also takes typed text.
QComboBox *lista(QWidget *parent, const QString &nome, const QStringList &itens, bool editavel);
// Shows the text, adding it to the list when it is not there.
void escolher(QComboBox *lista, const QString &texto);

// The field's value, read from its text while it still has the focus (the
// value is taken when the field is left).
QDate data(const TVXControlEdit *campo);
rtl::Currency moeda(const TVXControlEdit *campo);
double numero(const TVXControlEdit *campo);
int inteiro(const TVXControlEdit *campo);

} // namespace vxcaixactl
