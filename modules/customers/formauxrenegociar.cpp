/*
 * Replaces a customer's open receivables with a new operation for the same total. Habilita turns
 * the chosen due-date option into the two date fields, Pesquisa turns those fields into a filter
 * that loads DM->CAI and sums Total, and Renegociar deletes the loaded rows and posts that Total
 * through DM->LancaCaixa. The rows in DM->CAI and the value in Total therefore have to come from
 * the same search. The customer is the current row of DM->CON, which must not move between
 * searching and renegotiating.
 */
#include "formauxrenegociar.h"

#include "clientes.h"
#include "dm.h"
#include "platform/rtl/formatting.h"
#include "vx_caixa.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kTraceRenegociar = QStringLiteral("FORMAUXRENEGOCIAR");

// A blank masked field still yields its separators, "//", which do not parse. That, a half-typed
// date or an impossible one such as 31/02/2024 gives an invalid QDate, and Pesquisa then sets no
// limit on that side.
QDate renegData(const QLineEdit *e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QString renegTexto(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

TFrmAuxRenegociar::TFrmAuxRenegociar(QWidget *owner) : ui::Form(owner)
{
    TraceExec(QStringLiteral("TFrmAuxRenegociar.Create"), kTraceRenegociar + QStringLiteral("1"));
    QVBoxLayout *layout = vxclientes::molduraRotulo(this, Tema, QStringLiteral("FrmAuxRenegociar"),
                                                    QStringLiteral("Renegociação de dívidas"), 800, 520);

    auto *filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("Vencimento:"), this));
    CbVencimento = new QComboBox(this);
    CbVencimento->setObjectName(QStringLiteral("CbVencimento"));
    // The position of each item is what Habilita switches on, so the order here and the cases
    // there must change together.
    CbVencimento->addItems({QStringLiteral("0 - TODAS AS PARCELAS"), QStringLiteral("1 - PARCELAS VENCIDAS"),
                            QStringLiteral("2 - PARCELAS A VENCER"), QStringLiteral("3 - PERÍODO PERSONALIZADO")});
    // Connected only after the items are in: adding them to an empty combo box moves its index to
    // 0 and emits this signal, and Habilita would then use labels and date fields that are not
    // created yet.
    connect(CbVencimento, &QComboBox::currentIndexChanged, this, [this] { Habilita(); });
    filtro->addWidget(CbVencimento);
    LblDe = new QLabel(QStringLiteral("De:"), this);
    EdtDe = new QLineEdit(this);
    EdtDe->setObjectName(QStringLiteral("EdtDe"));
    EdtDe->setInputMask(QStringLiteral("99/99/9999;_"));
    LblAte = new QLabel(QStringLiteral("Até:"), this);
    EdtAte = new QLineEdit(this);
    EdtAte->setObjectName(QStringLiteral("EdtAte"));
    EdtAte->setInputMask(QStringLiteral("99/99/9999;_"));
    filtro->addWidget(LblDe);
    filtro->addWidget(EdtDe);
    filtro->addWidget(LblAte);
    filtro->addWidget(EdtAte);
    filtro->addStretch();
    layout->addLayout(filtro);

    DBG = new TVXDbGrid(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setTheme(Tema);
    DBG->AddColumn(QStringLiteral("CAI_VENCIMENTO"), QStringLiteral("Vencimento"), 90);
    DBG->AddColumn(QStringLiteral("CAI_PLANO"), QStringLiteral("Conta"), 120);
    DBG->AddColumn(QStringLiteral("CAI_CATEGORIA"), QStringLiteral("Categoria"), 120);
    DBG->AddColumn(QStringLiteral("CAI_HISTORICO"), QStringLiteral("Histórico"), 280);
    DBG->AddColumn(QStringLiteral("CAI_CREDITO"), QStringLiteral("Valor"), 100);
    layout->addWidget(DBG, 1);

    LblTotal = new QLabel(this);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    LblTotal->setFont(vxclientes::fonte(15, true));
    layout->addWidget(LblTotal);
    auto *obs = new QLabel(
        QStringLiteral("Observação: a renegociação remove antigas parcelas de contas a receber e cria novas parcelas "
                       "com novos vencimentos. Devido a isso não é possível cancelar uma renegociação. Ao finalizar a "
                       "renegociação, como as parcelas vinculadas a vendas ou outros lançamentos podem ser removidas "
                       "haverá uma quebra no vínculo entre a venda e o financeiro. Sendo assim evite alterar vendas que "
                       "tiveram suas parcelas renegociadas para que estas parcelas não sejam relançadas no fluxo de "
                       "caixa erroneamente."),
        this);
    obs->setWordWrap(true);
    layout->addWidget(obs);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    auto botao = [this, botoes](const QString &nome, const QString &texto) {
        auto *b = new TVXButton(this);
        b->setObjectName(nome);
        b->setCaption(texto);
        b->setTheme(Tema);
        b->setFixedSize(130, 30);
        botoes->addWidget(b);
        return b;
    };
    BtnPesquisar = botao(QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    BtnPesquisar->OnClick = [this] { Pesquisa(); };
    BtnRenegociar = botao(QStringLiteral("BtnRenegociar"), QStringLiteral("Renegociar F3"));
    BtnRenegociar->OnClick = [this] { Renegociar(); };
    BtnFechar = botao(QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    BtnFechar->setModalResult(ui::mrCancel);
    layout->addLayout(botoes);
    mostrarTotal();
}

void TFrmAuxRenegociar::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (event->spontaneous())
        return;
    // Drops rows that other code may have left in the shared dataset, so that the list starts
    // empty until a search is made. Habilita is called by hand because the initial option emits no
    // change after the connection.
    DM->CAI.Close();
    Habilita();
}

int TFrmAuxRenegociar::cliente() const
{
    return DM->CON.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger();
}

void TFrmAuxRenegociar::mostrarTotal()
{
    LblTotal->setText(QStringLiteral("Valor Total da Dívida: ") + vxclientes::moeda(Total));
}

// Only option 3 lets the user type dates. With today at 15/03/2024, option 1 ends at 14/03/2024
// and option 2 starts at 15/03/2024, so an instalment due today counts as still to fall due.
// Option 3 leaves the previous dates as a starting point. No search is run here.
void TFrmAuxRenegociar::Habilita()
{
    const int item = CbVencimento->currentIndex();
    const bool livre = item == 3;
    // The casts give the braced list a single element type, without which the loop would not
    // compile for labels and edits together.
    for (QWidget *w : {static_cast<QWidget *>(LblDe), static_cast<QWidget *>(LblAte),
                       static_cast<QWidget *>(EdtDe), static_cast<QWidget *>(EdtAte)})
        w->setEnabled(livre);
    const QDate hoje = QDate::currentDate();
    switch (item) {
    case 0:
        EdtDe->setText(QString());
        EdtAte->setText(QString());
        break;
    case 1:
        EdtDe->setText(QString());
        EdtAte->setText(renegTexto(hoje.addDays(-1)));
        break;
    case 2:
        EdtDe->setText(renegTexto(hoje));
        EdtAte->setText(QString());
        break;
    default:
        break;
    }
}

void TFrmAuxRenegociar::Pesquisa()
{
    TraceExec(QStringLiteral("TFrmAuxRenegociar.Pesquisa"), kTraceRenegociar + QStringLiteral("2"));
    // Only what the customer owes: open entries whose credit exceeds the debit.
    QString condicao = QStringLiteral("WHERE CAIXA.CON_CODIGO = :CLIENTE AND CAI_PAGAMENTO IS NULL AND "
                                      "CAI_CREDITO > COALESCE(CAI_DEBITO, 0)");
    // The condition and its parameters grow together and serve both the list and the sum, so the
    // total matches the rows shown. COALESCE keeps entries with a null debit, which the comparison
    // would otherwise drop: a credit of 100.00 with no debit counts 100.00, one with a debit of
    // 30.00 counts 70.00, and one fully offset is left out.
    vxclientes::Parametros parametros{{QStringLiteral("CLIENTE"), cliente()}};
    const QDate de = renegData(EdtDe);
    const QDate ate = renegData(EdtAte);
    if (de.isValid()) {
        condicao += QStringLiteral(" AND CAI_VENCIMENTO >= :DATAINI");
        parametros.append({QStringLiteral("DATAINI"), de});
    }
    if (ate.isValid()) {
        condicao += QStringLiteral(" AND CAI_VENCIMENTO <= :DATAFIM");
        parametros.append({QStringLiteral("DATAFIM"), ate});
    }
    vxclientes::abrirCaso(QStringLiteral("CAI"), condicao, parametros);
    DBG->setDataSet(&DM->CAI);
    Total = vxclientes::somaMoeda(QStringLiteral("SELECT SUM(CAI_CREDITO - COALESCE(CAI_DEBITO, 0)) AS TOTAL "
                                                 "FROM CAIXA ") + condicao,
                                  parametros);
    mostrarTotal();
}

// Works on the result of the last search, not on dates changed since then.
void TFrmAuxRenegociar::Renegociar()
{
    TraceExec(QStringLiteral("TFrmAuxRenegociar.Renegociar"), kTraceRenegociar + QStringLiteral("3"));
    // Each listed entry has more credit than debit, so a zero total means that no search was made,
    // nothing was found or the debt was already renegotiated.
    if (Total == rtl::Currency()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhuma parcela para renegociar!"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Renegociação"),
                    QStringLiteral("Deseja realmente renegociar estas parcelas?\rO processo de renegociação não pode "
                                   "ser revertido e as parcelas renegociadas seão removidas do sistema para a criação "
                                   "das novas parcelas.")) != ui::mrOk)
        return;
    vxdb::DataSet &cai = DM->CAI;
    const rtl::Currency total = Total;
    const int codigo = cliente();
    {
        // The old entries go and the new instalments come as one change: an
        // error in either keeps the debt as it was.
        vxdb::UnitOfWork unidade(DM->DBTrans);
        // There is no Next in the loop: deleting the current row brings the following one into its
        // place, and advancing as well would skip every second entry.
        cai.First();
        while (!cai.IsEmpty() && !cai.Eof())
            VXDBManager()->DeleteRecord(&cai);
        // The flag is shared by the whole program, so its former value is saved and the guard puts
        // it back even when LancaCaixa throws.
        const bool exigia = vxcaixa::ExigirFinalizar;
        auto volta = qScopeGuard([exigia] { vxcaixa::ExigirFinalizar = exigia; });
        vxcaixa::ExigirFinalizar = true;
        // Posts the debt as one amount dated today: entries with 100.00 and 70.00 still open
        // become a single operation of 170.00.
        DM->LancaCaixa(QStringLiteral("RENEGOCIAÇÃO DE DÍVIDA"), QString(), QDate::currentDate(), total,
                       rtl::Currency(), QStringLiteral("RENEGOCIAÇÃO"), QString(), QString(), codigo);
        // Reached only when the deletions and the posting both ended without an exception.
        unidade.CommitRetaining();
    }
    // Zeroed so that pressing F3 again stops at the first test instead of posting the same debt
    // twice.
    Total = rtl::Currency();
    mostrarTotal();
}

// Keys combined with Shift, Ctrl or Alt are ignored; the keypad flag alone is accepted because it
// only tells where the key sits.
void TFrmAuxRenegociar::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (shift != Qt::NoModifier && shift != Qt::KeypadModifier)
        return;
    VXTeclaAcao(key, {{Qt::Key_Escape, [this] { reject(); }},
                      {Qt::Key_F2, [this] { Pesquisa(); }},
                      {Qt::Key_F3, [this] { Renegociar(); }}});
}
