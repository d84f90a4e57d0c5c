/*
 * Fills the cash book's shared table of dialog hooks with functions that each build a window on
 * the stack, show it modally and drop it on return. Code that opens a dialog through the table
 * needs none of the window classes. The result of ShowModal is ignored here, so the hooks hand
 * nothing back to their caller.
 */
#include "cashbook_install.h"

#include "vx_caixa.h"
#include "vx_caixa_formdividir.h"
#include "vx_caixa_formestat.h"
#include "vx_caixa_formmensal.h"
#include "vx_caixa_formpagamento.h"
#include "vx_caixa_formparcelas.h"
#include "vx_caixa_formtransf.h"
#include "vx_controls.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

namespace {

// The instalment plan opened on one operation; it writes what the clerk confirms.
void parcelas(const vxcaixa::Parcelamento &p)
{
    TFrmCaixaParcelas frm;
    frm.Acrescentar = p.Acrescentar;
    frm.Data = p.Data;
    // An empty form, like an empty title below, keeps the window's own default instead of blanking
    // it.
    if (!p.Forma.isEmpty())
        frm.Forma = p.Forma;
    frm.Valor = p.Valor;
    frm.Tipo = p.Tipo;
    frm.ID = p.ID;
    frm.Categoria = p.Categoria;
    frm.Cliente = p.Cliente;
    frm.Historico = p.Historico;
    frm.Plano = p.Plano;
    if (!p.Titulo.isEmpty())
        frm.setWindowTitle(p.Titulo);
    // The entry's data must be in place before Dividir runs. The edits get the same count, days
    // and down-payment flag as the call, so the fields agree with what was passed.
    if (p.UmaParcela) {
        frm.EdtParcelas->setValue(1);
        frm.EdtPrimeira->setValue(p.Dias);
        frm.EdtAliquota->setValue(0);
        frm.ChkEntrada->setChecked(p.Entrada);
        frm.Dividir(1, p.Dias, 30, 0, 0, 0, p.Plano, p.Forma, p.Entrada);
    }
    frm.ShowModal();
}

} // namespace

void InstallCashBookWindows()
{
    // Bound by reference, because hooks assigned to a copy would be lost on return.
    vxcaixa::Dialogos &d = vxcaixa::dialogos();
    d.Parcelas = parcelas;
    d.Dividir = [] {
        TFrmCaixaDividir f;
        f.ShowModal();
    };
    d.Transferencia = [] {
        TFrmCaixaTransf f;
        f.ShowModal();
    };
    d.Mensalidade = [] {
        TFrmCaixaMensal f;
        f.ShowModal();
    };
    d.Estatisticas = [] {
        TFrmCaixaEstat f;
        f.ShowModal();
    };
    d.Pagamento = [](const QDate &data, bool fixa) {
        TFrmCaixaPagamento f;
        f.PnTitulo->setCaption(QStringLiteral("Pagamento Parcial"));
        f.DataPagamento = data;
        f.DataFixa = fixa;
        f.ShowModal();
    };
}
