// The configuration window's delivery fees, boleto accounts and SAT link
// signature.
#include "configpaginas.h"
#include "dm.h"
#include "entrypoints.h"
#include "fiscal/dfe/ssl/radudfessl.h"
#include "formferconfig.h"
#include "formferconfigboleto.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbcontrols.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kTxSemTaxa = QStringLiteral("Nenhuma taxa selecionada!");

QLabel *ftxTexto(const QString &texto, QWidget *pai)
{
    // Without wrapping, these long notes would force the page to the width of one line.
    auto *l = new QLabel(texto, pai);
    l->setWordWrap(true);
    return l;
}

void ftxAbrir(vxdb::DataSet &ds)
{
    // An open data set is left alone, so its current row and any edit in progress are kept.
    if (!ds.Active())
        ds.Open();
}

} // namespace

// ---- SAT link signature -------------------------------------------------------

void TFrmFerConfig::SpeedButton12Click()
{
    auto *edit = qobject_cast<QLineEdit *>(Paginas->Controle(QStringLiteral("edtSATVinculo")));
    if (!edit)
        return;
    // The company record may not have been opened yet in this session, and its document number is
    // needed next.
    ftxAbrir(DM->REG);
    const QString digitos = ExtractNumbers(DM->REG.FieldByName(QStringLiteral("REG_CPF")).AsString());
    // The signed text is the number's digits twice in a row: 12.345 is reduced to 12345 and gives
    // 1234512345.
    const QString texto = digitos + digitos;
    TDFeSSL ssl;
    // The object lives on the stack, which is enough because it is used only until this method
    // returns. "Certificado" is true here, unlike in BtnCertClick, since the hash below needs the
    // certificate loaded.
    QVariantMap v{{QStringLiteral("SSL"), QVariant::fromValue(reinterpret_cast<quintptr>(&ssl))},
                  {QStringLiteral("Certificado"), true}};
    entrypoints::RunCall(QStringLiteral("radu_lerconfigcertificado"), v);
    const QByteArray assinatura = ssl.CalcHash(texto.toLatin1(), dgstSHA256, hsBase64, true);
    // The result only fills the edit; it is stored when the window is saved.
    edit->setText(QString::fromLatin1(assinatura).trimmed());
}

// ---- delivery fees --------------------------------------------------------------

void TFrmFerConfig::montarTaxas()
{
    // Without the page the widgets are still created, as children of the window, because
    // HabilitaEntrega and the button handlers use their pointers without a check.
    QVBoxLayout *corpo = Paginas->Corpo({QStringLiteral("TX. ENTREGA")});
    QWidget *pai = corpo ? corpo->parentWidget() : this;
    vxdb::DataSet &tae = DM->TAE;
    ftxAbrir(tae);

    auto *linha = new QHBoxLayout;
    DBGTx = new TVXDbGrid(pai);
    DBGTx->setObjectName(QStringLiteral("DBGTx"));
    DBGTx->setTheme(Tema);
    DBGTx->AddColumn(QStringLiteral("TAE_VALOR"), QStringLiteral("Taxa de Entrega"), 160);
    // The grid, the value edit and the region memo share DM->TAE, so the row selected in the grid
    // is the one the panel shows and changes.
    DBGTx->setDataSet(&tae);
    linha->addWidget(DBGTx, 1);

    PnTx = new QWidget(pai);
    PnTx->setObjectName(QStringLiteral("PnTx"));
    auto *pv = new QVBoxLayout(PnTx);
    pv->addWidget(new QLabel(QStringLiteral("Taxa de Entrega:"), PnTx));
    DBEdit4 = new TDBEdit(PnTx);
    DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
    DBEdit4->DataLink()->setDataSource(&tae);
    DBEdit4->DataLink()->setDataField(QStringLiteral("TAE_VALOR"));
    pv->addWidget(DBEdit4);
    pv->addWidget(ftxTexto(QStringLiteral("Informe os bairros em que esta taxa irá vigorar (separe-os por ; - ex: "
                                          "VILA CLETO;JARDIM NOVO MUNDO; ...)"),
                           PnTx));
    DBMemo12 = new TDBMemo(PnTx);
    DBMemo12->setObjectName(QStringLiteral("DBMemo12"));
    DBMemo12->DataLink()->setDataSource(&tae);
    DBMemo12->DataLink()->setDataField(QStringLiteral("TAE_REGIAO"));
    pv->addWidget(DBMemo12, 1);
    linha->addWidget(PnTx, 2);

    auto *botoes = new QVBoxLayout;
    auto botao = [&](const char *nome, const QString &caption, void (TFrmFerConfig::*acao)()) {
        TVXButton *b = VXBotaoTema(pai, Tema, QString::fromLatin1(nome), caption, 120);
        // The click handler outlives this method, so it copies this and the member pointer instead
        // of referring to the locals around it.
        b->OnClick = [this, acao] { (this->*acao)(); };
        botoes->addWidget(b);
        return b;
    };
    BtTXAdd = botao("BtTXAdd", QStringLiteral("INCLUIR"), &TFrmFerConfig::BtTXAddClick);
    BtTXEdi = botao("BtTXEdi", QStringLiteral("ALTERAR"), &TFrmFerConfig::BtTXEdiClick);
    BtTXDel = botao("BtTXDel", QStringLiteral("EXCLUIR"), &TFrmFerConfig::BtTXDelClick);
    BtTXSav = botao("BtTXSav", QStringLiteral("SALVAR"), &TFrmFerConfig::BtTXSavClick);
    BtTXCan = botao("BtTXCan", QStringLiteral("CANCELAR"), &TFrmFerConfig::BtTXCanClick);
    botoes->addStretch();
    linha->addLayout(botoes);

    if (corpo) {
        corpo->addLayout(linha, 1);
        corpo->addWidget(ftxTexto(
            QStringLiteral("Obs.: a taxa de entrega só é aplicada automaticamente na venda caso o bairro do cadastro "
                           "do cliente seja exatamente igual ao da lista, caso contrário a venda ficará sem taxa de "
                           "entrega. Caso queira uma mesma taxa para todos os clientes informe a palavra TODOS no "
                           "campo \"bairros\", acima. A taxa de entrega só é aplicada em vendas feitas no Ponto de "
                           "Venda. A taxa de entrega não é aplicada quando a venda é fechada ao cliente consumidor."),
            pai));
    }
    // The page starts in browse state, with the grid usable and the panel locked.
    HabilitaEntrega(false);
}

void TFrmFerConfig::HabilitaEntrega(bool editando)
{
    // Two groups of controls are switched in opposition. While a fee is edited the grid is locked,
    // so the current row cannot move away under the edit; Save and Cancel are reachable only then.
    BtTXAdd->setEnabled(!editando);
    BtTXEdi->setEnabled(!editando);
    BtTXDel->setEnabled(!editando);
    DBGTx->setEnabled(!editando);
    BtTXSav->setEnabled(editando);
    BtTXCan->setEnabled(editando);
    PnTx->setEnabled(editando);
}

void TFrmFerConfig::BtTXAddClick()
{
    // The panel is enabled first because a disabled edit cannot take the focus requested below.
    HabilitaEntrega(true);
    DM->TAE.Append();
    DBEdit4->setFocus();
}

void TFrmFerConfig::BtTXEdiClick()
{
    vxdb::DataSet &tae = DM->TAE;
    // Code 0 is treated like an empty list: there is no stored fee to change. The test comes
    // before HabilitaEntrega, so a refusal leaves the page in browse state.
    if (tae.IsEmpty() || tae.FieldByName(QStringLiteral("TAE_CODIGO")).AsInteger() == 0) {
        vxtrataerros::showError(QStringLiteral("Erro"), kTxSemTaxa);
        return;
    }
    HabilitaEntrega(true);
    tae.Edit();
    DBEdit4->setFocus();
}

void TFrmFerConfig::BtTXDelClick()
{
    vxdb::DataSet &tae = DM->TAE;
    // The same test as in BtTXEdiClick keeps the delete from running without a stored row.
    if (tae.IsEmpty() || tae.FieldByName(QStringLiteral("TAE_CODIGO")).AsInteger() == 0) {
        vxtrataerros::showError(QStringLiteral("Erro"), kTxSemTaxa);
        return;
    }
    VXDBManager()->DeleteRecord(&tae);
}

void TFrmFerConfig::BtTXSavClick()
{
    // The focus leaves the field being typed in before its text is read. UpdateRecord then moves
    // the text into the data set; when the value is refused, the focus returns to it and nothing
    // is posted.
    BtnSalvar->setFocus();
    if (!DBEdit4->UpdateRecord()) {
        DBEdit4->setFocus();
        return;
    }
    DBMemo12->UpdateRecord();
    vxdb::DataSet &tae = DM->TAE;
    // The checks read the data set, not the edits, so they must follow both UpdateRecord calls. On
    // a refusal the row stays in edit and the panel stays open for correction.
    if (tae.FieldByName(QStringLiteral("TAE_VALOR")).AsFloat() == 0) {
        DBEdit4->setFocus();
        vxtrataerros::showError(QStringLiteral("Erro"), QStringLiteral("O valor deve ser diferente de zero!"));
        return;
    }
    QString regiao = tae.FieldByName(QStringLiteral("TAE_REGIAO")).AsString().trimmed();
    if (regiao.isEmpty()) {
        DBMemo12->setFocus();
        vxtrataerros::showError(QStringLiteral("Erro"), QStringLiteral("Informe os bairros!"));
        return;
    }
    // Each district, the last one too, ends with a semicolon: "Vila Cleto;Centro" is stored as
    // "VILA CLETO;CENTRO;". A text that already ends with one gets no second.
    if (!regiao.endsWith(QLatin1Char(';')))
        regiao += QLatin1Char(';');
    tae.FieldByName(QStringLiteral("TAE_REGIAO")).setAsString(regiao.toUpper());
    VXDBManager()->PostDataSet(&tae);
    // Reached only after the post has returned; if it throws, the panel stays open with the typed
    // values.
    HabilitaEntrega(false);
}

void TFrmFerConfig::BtTXCanClick()
{
    vxdb::DataSet &tae = DM->TAE;
    // A row already back in browse state has nothing to undo; the page is unlocked in both cases.
    if (tae.State() != vxdb::DataSetState::Browse)
        tae.Cancel();
    HabilitaEntrega(false);
}

// ---- boleto accounts ------------------------------------------------------------

void TFrmFerConfig::montarBoletos()
{
    QVBoxLayout *corpo = Paginas->Corpo({QStringLiteral("BOLETOS")});
    QWidget *pai = corpo ? corpo->parentWidget() : this;
    vxdb::DataSet &cfb = DM->CFB;
    ftxAbrir(cfb);

    auto *titulo = new QLabel(QStringLiteral("Configure nesta tela as contas para impressão de boletos"), pai);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    VXDbGrid2 = new TVXDbGrid(pai);
    VXDbGrid2->setObjectName(QStringLiteral("VXDbGrid2"));
    VXDbGrid2->setTheme(Tema);
    VXDbGrid2->AddColumn(QStringLiteral("CFB_CEDENTE_NOME"), QStringLiteral("BENEFICIÁRIO"), 300);
    VXDbGrid2->AddColumn(QStringLiteral("CFB_DESCRICAO"), QStringLiteral("DESCRIÇÃO"), 300);
    VXDbGrid2->setDataSet(&cfb);
    VXDbGrid2->setMinimumHeight(180);

    auto *botoes = new QHBoxLayout;
    auto botao = [&](const char *nome, const QString &caption, void (TFrmFerConfig::*acao)()) {
        TVXButton *b = VXBotaoTema(pai, Tema, QString::fromLatin1(nome), caption, 210);
        // As on the fees page, this and the member pointer are copied because the handler runs
        // long after this method has ended.
        b->OnClick = [this, acao] { (this->*acao)(); };
        botoes->addWidget(b);
        return b;
    };
    VXButton10 = botao("VXButton10", QStringLiteral("INCLUIR CONFIGURAÇÃO"), &TFrmFerConfig::VXButton10Click);
    VXButton9 = botao("VXButton9", QStringLiteral("ALTERAR CONFIGURAÇÃO"), &TFrmFerConfig::VXButton9Click);
    VXButton8 = botao("VXButton8", QStringLiteral("EXCLUIR CONFIGURAÇÃO"), &TFrmFerConfig::VXButton8Click);
    botoes->addStretch();

    if (corpo) {
        // The positions 0, 1 and 2 put the title, the grid and the buttons above whatever the page
        // already holds, in that order; the note is appended below everything.
        corpo->insertWidget(0, titulo);
        corpo->insertWidget(1, VXDbGrid2, 1);
        corpo->insertLayout(2, botoes);
        corpo->addWidget(ftxTexto(
            QStringLiteral("Observação: antes de emitir os boletos aos clientes emita 10 boletos de testes com número "
                           "de documento com finais diferentes (de 0 a 9, ex.: 1, 2, 3... 8, 9, 10) e envie ao banco "
                           "para validação/homologação, para ter certeza que o banco suportará o boleto emitido pelo "
                           "nosso sistema. Prefira usar o componente RADU pois muitos dos das configurações que fará "
                           "nas abas seguintes só são suportadas por ele."),
            pai));
    }
}

void TFrmFerConfig::abrirConfigBoleto()
{
    // The callers leave DM->CFB in insert or edit state before the dialog opens. Its modal result
    // is not read here, so nothing is posted or cancelled on return.
    TFrmFerConfigBoleto dlg(this);
    dlg.ShowModal();
}

void TFrmFerConfig::VXButton10Click()
{
    vxdb::DataSet &cfb = DM->CFB;
    ftxAbrir(cfb);
    // A new row is begun before the dialog opens, so that it starts with blank fields instead of
    // those of the selected account.
    cfb.Append();
    abrirConfigBoleto();
}

void TFrmFerConfig::VXButton9Click()
{
    vxdb::DataSet &cfb = DM->CFB;
    ftxAbrir(cfb);
    if (cfb.IsEmpty() || cfb.FieldByName(QStringLiteral("CFB_CODIGO")).AsInteger() == 0) {
        vxtrataerros::showError(QStringLiteral("Erro"), QStringLiteral("Nenhum registro para alterar, clique em INCLUIR!"));
        return;
    }
    // The row is read again before the edit begins, so the dialog starts from what is stored now
    // and not from an older copy in the grid.
    cfb.Refresh();
    cfb.Edit();
    abrirConfigBoleto();
}

void TFrmFerConfig::VXButton8Click()
{
    vxdb::DataSet &cfb = DM->CFB;
    ftxAbrir(cfb);
    // An empty list and a row without a code both end up as 0, which is refused below with one
    // message.
    const int codigo = cfb.IsEmpty() ? 0 : cfb.FieldByName(QStringLiteral("CFB_CODIGO")).AsInteger();
    if (codigo == 0) {
        vxtrataerros::showError(QStringLiteral("Erro"), QStringLiteral("Nenhum registro para excluir!"));
        return;
    }
    // The configuration's code is bound, never pasted into the statement.
    TVXDBManager *m = VXDBManager();
    // The count runs in the program's own transaction, the one the other data sets use.
    vxdb::Query q(m->Database, m->Transaction);
    q.setSQL(QStringLiteral("SELECT COUNT(CAI_CODIGO) AS TOTAL FROM CAIXA WHERE CFB_CODIGO = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.Open();
    const double total = q.FieldByName(QStringLiteral("TOTAL")).AsFloat();
    q.Close();
    // One cash flow entry is enough to block the removal. The check comes before the question, so
    // the user is not asked to confirm something that would then be refused.
    if (total > 0) {
        vxtrataerros::showError(QStringLiteral("Erro"),
                                QStringLiteral("Não é possível remover esta configuração porque existem lançamentos "
                                               "no fluxo de caixa associados a ela!"));
        return;
    }
    // Any answer other than OK leaves the account untouched.
    if (MsgPergunta(QStringLiteral("Confirmar exclusão"), QStringLiteral("Deseja remover esta configuração de boleto?")) !=
        ui::mrOk)
        return;
    VXDBManager()->DeleteRecord(&cfb);
}
