// The configuration row's settings on the store's database: every column of
// the table shown by its data-aware control and written back through it
// unchanged, the two "itemSim"/"itemNao" boxes, the scrambled NFS-e web
// password, the product lookups cleared with Del and the generators shown as
// last numbers.
#include "config_fixture.h"

#include "chavesconfig.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_cripto.h"
#include "vx_database.h"
#include "vx_dbcontrols.h"
#include "vx_ibxlookup.h"

#include <QLineEdit>
#include <QTest>

using configtest::ConfigTest;
using vxconfig::TConfiguracao;
using vxconfig::TControle;
using vxconfig::TLoja;
using vxconfig::TRegra;

namespace {

// A test changes the row by SQL through exec() and then reopens dm->CFG, or through the controls
// and then posts dm->CFG. Pages read the row from that dataset, so the order matters: exec(),
// releia(), then montar() when the pages must start from the new values.
class ConfigLinha : public ConfigTest
{
  protected:
    // Picks the columns of the CONFIGURA row that hold the same text the control shows. Those
    // under TRegra::Embaralhado are left out because a plain comparison of stored and shown text
    // does not fit them.
    static bool daLinha(const TConfiguracao &c)
    {
        return c.loja() == TLoja::Configura && c.regra() != TRegra::Embaralhado;
    }
    // A column missing from the dataset and a column holding NULL both give "<null>", so a
    // misspelt name fails a comparison instead of dereferencing a null field.
    QString campo(const QString &coluna)
    {
        vxdb::Field *f = dm->CFG.FindField(coluna);
        return f && !f->IsNull() ? f->AsString() : QStringLiteral("<null>");
    }
    // exec() changes the table behind the open dataset, so the row is fetched again before
    // anything is compared or shown.
    void releia()
    {
        dm->CFG.Close();
        dm->CFG.Open();
    }

    // A value of the column other than its default, as an SQL literal.
    QString literal(const TConfiguracao &c)
    {
        const QString p = c.padrao();
        switch (c.tipo()) {
        case TControle::Lista:
            // Takes the first listed value unless that is the default, then the second: values A
            // and B with default A give 'B'. QStringList::value() returns an empty string past the
            // end, so a short list gives '' instead of stopping the test.
            return QLatin1Char('\'') + (c.valores.value(0) == p ? c.valores.value(1) : c.valores.value(0)) +
                   QLatin1Char('\'');
        case TControle::ListaLivre:
            return c.chave == QLatin1String("CFG_PDV_BALANCA") ? QStringLiteral("'$#PPPPPPQQQQQ'")
                                                               : QStringLiteral("'3.10'");
        case TControle::Marca:
            if (c.regra() == TRegra::SimNao)
                return QStringLiteral("'itemSim'");
            // A default of "0" gives 1; anything else, including no default, gives 0.
            return p == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
        case TControle::Pesquisa: {
            // The first entry of linhas starts with table and key column, separated by ";": "T;K"
            // becomes SELECT MAX(K) FROM T. Using a key that exists lets the lookup find a line to
            // display. The literal goes in unquoted, so the key has to be numeric.
            const QStringList partes = c.linhas.value(0).split(QLatin1Char(';'));
            return value(QStringLiteral("SELECT MAX(%1) FROM %2").arg(partes.value(1), partes.value(0)));
        }
        case TControle::Memo:
            // The line break is built with ASCII_CHAR(10), since an SQL literal has no escape for
            // it. Two lines show whether the break survives the trip through the control.
            return QStringLiteral("'LINHA 1' || ASCII_CHAR(10) || 'LINHA 2'");
        default:
            break;
        }
        // The remaining controls say nothing about the type of their column, so the literal
        // follows the field's type. This needs dm->CFG open before literal() is called.
        switch (dm->CFG.FieldByName(c.chave).DataType()) {
        case vxdb::FieldType::Integer:
        case vxdb::FieldType::SmallInt:
            return QStringLiteral("7");
        case vxdb::FieldType::BCD:
            return QStringLiteral("7.25");
        case vxdb::FieldType::Date:
            return QStringLiteral("'2024-03-02'");
        case vxdb::FieldType::Time:
            return QStringLiteral("'10:30:00'");
        default:
            return QStringLiteral("'TEXTO 9'");
        }
    }
};

// The round trip has three stages: SQL fills the columns and the controls are checked, SQL empties
// them, then the controls write the remembered values back and the row is compared with the first
// stage.
TEST_F(ConfigLinha, CadaColunaVaiDaLinhaAoControleEVoltaSemMudar)
{
    // These pointers are used until the end of the test, so the table behind Configuracoes() has
    // to outlive the loop that collects them.
    std::vector<const TConfiguracao *> colunas;
    QStringList atribuicoes, nulos;
    for (const TConfiguracao &c : vxconfig::Configuracoes())
        if (daLinha(c)) {
            colunas.push_back(&c);
            atribuicoes << c.chave + QStringLiteral(" = ") + literal(c);
            nulos << c.chave + QStringLiteral(" = NULL");
        }
    // Guards against the filter dropping columns unnoticed. A setting added to or removed from the
    // row changes this number.
    EXPECT_EQ(colunas.size(), 125u);
    exec(QStringLiteral("UPDATE CONFIGURA SET ") + atribuicoes.join(QStringLiteral(", ")));
    releia();
    montar();

    // Shown: every control holds its column's value.
    std::map<QString, QString> antes;
    std::map<QString, QString> mostrado; // the typed edits' text
    for (const TConfiguracao *c : colunas) {
        SCOPED_TRACE(c->chave.toStdString());
        antes[c->chave] = campo(c->chave);
        // A NULL here would make the final comparison worthless: the column is set to NULL below,
        // and "<null>" would equal "<null>" even if the control wrote nothing.
        ASSERT_NE(antes[c->chave], QStringLiteral("<null>"));
        QWidget *w = paginas->Controle(c->controle);
        if (auto *cb = qobject_cast<TVXComboRadioBox *>(w)) {
            EXPECT_EQ(paginas->ValorDoControle(*c).toString(), antes[c->chave]);
            if (c->tipo() == TControle::Lista) {
                // An index of -1 would mean that the stored value is not among the entries of the
                // list.
                EXPECT_GE(cb->currentIndex(), 0);
            }
        } else if (auto *ck = qobject_cast<TDBCheckBox *>(w)) {
            // A box has no text, so its state is turned back into the value it stands for before
            // comparing.
            EXPECT_EQ(ck->isChecked() ? ck->ValueChecked() : ck->ValueUnchecked(), antes[c->chave]);
        } else if (auto *lk = qobject_cast<TVXLookup *>(w)) {
            EXPECT_FALSE(lk->DisplayText().isEmpty());
        } else if (auto *mm = qobject_cast<TDBMemo *>(w)) {
            EXPECT_EQ(mm->toPlainText().split(QLatin1Char('\n')).size(), 2);
        } else if (auto *vx = qobject_cast<TVXEdit *>(w)) {
            EXPECT_TRUE(vx->HasValue());
            // The shown text may be formatted differently from the field's text, so it is kept
            // apart and typed back below exactly as the user saw it.
            mostrado[c->chave] = vx->text();
        } else {
            // Fails on a control of an unexpected kind. The writing loop below has no final else
            // and would skip such a control without a word.
            ASSERT_NE(qobject_cast<TDBEdit *>(w), nullptr);
        }
    }

    // Emptied, then each control given what it showed as the user would.
    exec(QStringLiteral("UPDATE CONFIGURA SET ") + nulos.join(QStringLiteral(", ")));
    releia();
    // The controls write into the fields of the row, so the dataset is put in edit state before
    // the first of them is touched.
    dm->CFG.Edit();
    for (const TConfiguracao *c : colunas) {
        SCOPED_TRACE(c->chave.toStdString());
        QWidget *w = paginas->Controle(c->controle);
        if (auto *cb = qobject_cast<TVXComboRadioBox *>(w)) {
            // A fixed list is set by the position of the value in valores; a free one takes the
            // text itself, which need not be listed.
            if (cb->DropDownList())
                cb->setCurrentIndex(int(c->valores.indexOf(antes[c->chave])));
            else
                cb->setEditText(antes[c->chave]);
            TConfigPaginas::GravarControle(cb);
        } else if (auto *ck = qobject_cast<TDBCheckBox *>(w)) {
            // The column is NULL and the box unticked, so one click ticks it. When the value to
            // restore is the unticked one, a second click writes it explicitly; leaving the box
            // alone would leave NULL in the column.
            ck->click();
            if (antes[c->chave] == ck->ValueUnchecked())
                ck->click();
        } else if (auto *lk = qobject_cast<TVXLookup *>(w)) {
            // The list is opened before findData() looks for the key in it. Selecting an entry
            // from code does not emit QComboBox::activated, so the signal is emitted by hand to
            // act as the user's choice.
            lk->OpenLookup(true);
            const int i = lk->findData(antes[c->chave].toInt());
            ASSERT_GE(i, 0);
            emit lk->activated(i);
        } else if (auto *mm = qobject_cast<TDBMemo *>(w)) {
            mm->setPlainText(antes[c->chave]);
            TConfigPaginas::GravarControle(mm);
        } else if (auto *vx = qobject_cast<TVXEdit *>(w)) {
            vx->setText(mostrado[c->chave]);
            TConfigPaginas::GravarControle(vx);
        } else if (auto *ed = qobject_cast<TDBEdit *>(w)) {
            // QLineEdit::setText() clears the modified flag, hence the setModified() before the
            // control is written.
            ed->setText(antes[c->chave]);
            ed->setModified(true); // as typed
            TConfigPaginas::GravarControle(ed);
        }
    }
    VXDBManager()->PostDataSet(&dm->CFG);
    // Fetched again after the post, so that the comparison sees what the table stored and not the
    // edit buffer.
    releia();
    for (const TConfiguracao *c : colunas)
        EXPECT_EQ(campo(c->chave), antes[c->chave]) << c->chave.toStdString();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ConfigLinha, TributosAproximadosGravamItemSimEItemNao)
{
    // One box starts from an explicit "itemNao" and the other from NULL; a single click must bring
    // both to "itemSim".
    exec(QStringLiteral("UPDATE CONFIGURA SET CFG_NFE_IMPOSTONOTA = 'itemNao', CFG_CFE_IMPOSTOSAT = NULL"));
    releia();
    montar();
    auto *nota = ctl<TDBCheckBox>(QStringLiteral("DBCheckBox28"));
    auto *sat = ctl<TDBCheckBox>(QStringLiteral("DBCheckBox32"));
    EXPECT_FALSE(nota->isChecked());
    dm->CFG.Edit();
    nota->click();
    sat->click();
    VXDBManager()->PostDataSet(&dm->CFG);
    EXPECT_EQ(value(QStringLiteral("SELECT CFG_NFE_IMPOSTONOTA FROM CONFIGURA")), QStringLiteral("itemSim"));
    EXPECT_EQ(value(QStringLiteral("SELECT CFG_CFE_IMPOSTOSAT FROM CONFIGURA")), QStringLiteral("itemSim"));
    dm->CFG.Edit();
    // Unticking has to write "itemNao", not go back to NULL.
    nota->click();
    VXDBManager()->PostDataSet(&dm->CFG);
    EXPECT_EQ(value(QStringLiteral("SELECT CFG_NFE_IMPOSTONOTA FROM CONFIGURA")), QStringLiteral("itemNao"));
    // The 0/1 boxes of the row store 0 when ticked.
    dm->CFG.Edit();
    auto *fechado = ctl<TDBCheckBox>(QStringLiteral("DBCheckBox2"));
    // Unticks the box first if needed, so that the click after it is a ticking whatever the row
    // held at the start.
    if (fechado->isChecked())
        fechado->click();
    fechado->click();
    VXDBManager()->PostDataSet(&dm->CFG);
    EXPECT_EQ(value(QStringLiteral("SELECT CFG_PADRAOVENDA FROM CONFIGURA")), QStringLiteral("0"));
}

TEST_F(ConfigLinha, SenhaWebDaNFSeFicaEmbaralhadaNaColuna)
{
    montar();
    auto *senha = ctl<QLineEdit>(QStringLiteral("EdtNFSESenha"));
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
    senha->setText(QStringLiteral("web-senha-1"));
    // SalvarSenhaNFSe() puts the scrambled text into the row's field, so it runs between Edit()
    // and the post.
    dm->CFG.Edit();
    paginas->SalvarSenhaNFSe();
    VXDBManager()->PostDataSet(&dm->CFG);
    const QString guardado = value(QStringLiteral("SELECT CFG_NFSE_SENHA FROM CONFIGURA"));
    EXPECT_NE(guardado, QStringLiteral("web-senha-1"));
    // Also rules out a stored text that merely wraps or extends the password while leaving part of
    // it readable.
    EXPECT_FALSE(guardado.contains(QStringLiteral("senha")));
    EXPECT_EQ(Decripta(guardado, ChaveConfig(TChaveConfig::Nfse)), QStringLiteral("web-senha-1"));
    releia();
    montar();
    EXPECT_EQ(ctl<QLineEdit>(QStringLiteral("EdtNFSESenha"))->text(), QStringLiteral("web-senha-1"));
}

TEST_F(ConfigLinha, CSCGuardadoEmClaroELidoUmaVezEEmbaralhadoAoSalvar)
{
    // As earlier versions stored it: in clear.
    exec(QStringLiteral("UPDATE CONFIGURA SET CFG_NFE_TOKEN = '0123456789ABCDEF0123456789ABCDEF'"));
    releia();
    montar();
    auto *csc = ctl<QLineEdit>(QStringLiteral("DBEdit26"));
    EXPECT_EQ(csc->text(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    // Saved untouched, it is scrambled all the same.
    dm->CFG.Edit();
    // The same call that saves the web password also scrambles the CSC, under a key of its own:
    // TChaveConfig::Csc instead of Nfse.
    paginas->SalvarSenhaNFSe();
    VXDBManager()->PostDataSet(&dm->CFG);
    QString guardado = value(QStringLiteral("SELECT CFG_NFE_TOKEN FROM CONFIGURA"));
    EXPECT_FALSE(guardado.contains(QStringLiteral("0123456789")));
    EXPECT_EQ(Decripta(guardado, ChaveConfig(TChaveConfig::Csc)), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    // A CSC of the longest kind typed anew fits its column scrambled.
    const QString novo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    releia();
    montar();
    // The edit is looked up again after montar(), because the earlier pointer belongs to the pages
    // built before. This time the column holds scrambled text and must still read in clear.
    csc = ctl<QLineEdit>(QStringLiteral("DBEdit26"));
    EXPECT_EQ(csc->text(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    csc->setText(novo);
    dm->CFG.Edit();
    paginas->SalvarSenhaNFSe();
    VXDBManager()->PostDataSet(&dm->CFG);
    guardado = value(QStringLiteral("SELECT CFG_NFE_TOKEN FROM CONFIGURA"));
    // The new CSC has 36 characters against the 32 before. A scrambled text cut by the column's
    // size would not decrypt to the whole of it.
    EXPECT_EQ(Decripta(guardado, ChaveConfig(TChaveConfig::Csc)), novo);
    releia();
    montar();
    EXPECT_EQ(ctl<QLineEdit>(QStringLiteral("DBEdit26"))->text(), novo);
}

TEST_F(ConfigLinha, ProdutosSaoApagadosComDelOsOutrosNao)
{
    const QString produto = value(QStringLiteral("SELECT MAX(PRO_CODIGO) FROM PRODUTOS"));
    // A single arg() fills both %1 markers, so the two columns get the same existing product.
    exec(QStringLiteral("UPDATE CONFIGURA SET PRO_CODIGO_ACRESCIMO = %1, PRO_CODIGO_CONSUMA = %1")
             .arg(produto));
    releia();
    montar();
    dm->CFG.Edit();
    for (const char *nome : {"VXLookup3", "CbConsuma", "VXLookup4"}) {
        auto *lk = ctl<TVXLookup>(QString::fromLatin1(nome));
        // The test sets no column for VXLookup4, so its starting state is noted and Del must leave
        // it as it was. The other two start filled and must end empty.
        const bool tinha = !lk->KeyValue().isNull();
        QTest::keyClick(lk, Qt::Key_Delete);
        if (QLatin1String(nome) == QLatin1String("VXLookup4"))
            EXPECT_EQ(lk->KeyValue().isNull(), !tinha) << nome;
        else
            EXPECT_TRUE(lk->KeyValue().isNull()) << nome;
    }
    VXDBManager()->PostDataSet(&dm->CFG);
    // COALESCE turns a NULL column into -1, which makes the cleared state comparable as text.
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(PRO_CODIGO_ACRESCIMO, -1) FROM CONFIGURA")),
              QStringLiteral("-1"));
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(PRO_CODIGO_CONSUMA, -1) FROM CONFIGURA")),
              QStringLiteral("-1"));
}

TEST_F(ConfigLinha, GeradoresMostramOUltimoNumeroSemAvancar)
{
    // The generators are set before montar(), which fills the edits with their numbers.
    exec(QStringLiteral("SET GENERATOR GEN_NOTASFISCAIS_NUMERO TO 120"));
    exec(QStringLiteral("SET GENERATOR GEN_FATURA TO 33"));
    montar();
    EXPECT_EQ(ctl<QLineEdit>(QStringLiteral("EdtNotaNumero"))->text(), QStringLiteral("120"));
    EXPECT_EQ(ctl<QLineEdit>(QStringLiteral("EdtFaturaNumero"))->text(), QStringLiteral("33"));
    EXPECT_TRUE(paginas->GeradoresAlterados().empty());
    ctl<QLineEdit>(QStringLiteral("EdtNotaNumero"))->setText(QStringLiteral("150"));
    // Returns pairs of generator name and new number for the edits that were changed.
    // EdtFaturaNumero was left at 33 and so must not appear.
    const auto alterados = paginas->GeradoresAlterados();
    ASSERT_EQ(alterados.size(), 1u);
    EXPECT_EQ(alterados.front().first, QStringLiteral("GEN_NOTASFISCAIS_NUMERO"));
    EXPECT_EQ(alterados.front().second, 150);
    // Reading did not advance them.
    EXPECT_EQ(value(QStringLiteral("SELECT GEN_ID(GEN_NOTASFISCAIS_NUMERO, 0) FROM RDB$DATABASE")),
              QStringLiteral("120"));
}

} // namespace
