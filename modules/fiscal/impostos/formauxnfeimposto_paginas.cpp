// The nine pages of the tax-table editor, built from one table of bound
// columns: their page, caption and kind of control.
#include "formauxnfeimposto.h"
#include "nfeimposto_lista.h"
#include "nfeimposto_regras.h"

#include "dm.h"
#include "vx_controls.h"
#include "vx_charcase.h"
#include "vx_dbcontrols.h"
#include "vx_theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

// The table lives in a namespace of its own: the area's units are compiled in
// batches, where short names of different files would meet.
namespace impostostela {

using TPg = TFrmAuxNFEImposto::TPagina;

// The kind alone selects the branch in montarPaginas. Texto and Maiusculo share one, as do Lista
// and ListaLivre, so a new kind needs a branch that sets the control: the code after the switch
// dereferences it without a null test.
enum class TCtl : quint8 {
    Texto,      // a bound edit
    Maiusculo,  // a bound edit whose typing turns upper case
    Memo,       // the additional-information text
    Lista,      // a list of fixed entries, each storing its code
    ListaLivre, // the service-list items, where any code may be typed
    Marca,      // a check box: ticked stores "0", unticked "1"
};

// One entry describes one control. The order of entries within a page decides the grid positions,
// so moving an entry moves its control on the screen. Entries of different pages could be mixed,
// since each page keeps its own position.
struct TCampoTela
{
    // Used directly as an index, both into the per-page arrays and for the tab, so the enum value
    // has to equal the tab's position: pgGeral is 0, pgFCP is 8.
    TPg pagina;
    // Serves as the bound field name and also as the key of m_controles and m_rotulos. It must
    // therefore be unique: a second entry with the same column would replace the first in both
    // hashes while both controls stayed on the page.
    const char *coluna;
    const char *nome;   // the control's name
    const char *rotulo; // UTF-8
    TCtl ctl;
    // A wide entry always starts at the left column; a narrow one takes the next free half.
    bool largo; // spans both columns of its page
};

// The captions must stand in the order of TPagina, because tabs are added by index here and found
// again by enum value. The size of this array also sizes the layout arrays in montarPaginas.
constexpr std::array<const char *, 9> kPaginas{
    {"GERAL", "CÁLCULOS", "ICMS", "ICMS INTERES.", "PIS / COFINS", "IPI", "SERVIÇOS", "COMBUSTÍVEIS", "FCP"}};

using enum TCtl;
// Adding a column to the editor takes an entry here and, for a Lista, entries from ListaDaColuna.
// The columns that montarPaginas looks up by name afterwards, such as NFA_INFADIC_AUTO and the
// four situations, must stay in the table with their present kind.
constexpr TCampoTela kCampos[] = {
    {TPg::pgGeral, "NFA_NOME", "EdtNome", "Descrição da tabela (apenas para identificação):", Maiusculo, true},
    {TPg::pgGeral, "NFA_CFOP", "EdtCFOP", "CFOP:", Texto, false},
    {TPg::pgGeral, "NFA_SAT", "CkSAT", "Tabela para SAT CF-e", Marca, false},
    {TPg::pgGeral, "NFA_NFE_ICMS_SITUACAOTRIB", "CbCSTICMS", "Situação Tributária do ICMS (CST ou CSOSN):", Lista,
     true},
    {TPg::pgGeral, "NFA_NFE_IPI_SITUACAOTRIB", "CbCSTIPI", "Situação Tributária do IPI:", Lista, true},
    {TPg::pgGeral, "NFA_NFE_PIS_SITUACAOTRIB", "CbCSTPIS", "Situação Tributária do PIS:", Lista, true},
    {TPg::pgGeral, "NFA_NFE_COFINS_SITUACAOTRIB", "CbCSTCOFINS", "Situação Tributária do COFINS:", Lista, true},
    {TPg::pgGeral, "NFA_NFE_INDTOT", "CkIndTot", "O valor do produto não entra no total da NF-e", Marca, true},
    {TPg::pgGeral, "NFA_INFADIC_AUTO", "MemoInfAdic", "Informações adicionais para a nota fiscal:", Memo, true},

    {TPg::pgCalculos, "NFA_TIPO_IPI", "CbTipoIPI", "Valor IPI:", Lista, false},
    {TPg::pgCalculos, "NFA_TIPO_SEGURO", "CbTipoSeguro", "Valor Seguro:", Lista, false},
    {TPg::pgCalculos, "NFA_TIPO_DESPESAS", "CbTipoDespesas", "Valor Despesas:", Lista, false},
    {TPg::pgCalculos, "NFA_TIPO_FRETE", "CbTipoFrete", "Valor Frete:", Lista, false},
    {TPg::pgCalculos, "NFA_TIPO_ICMS", "CbTipoICMS", "Valor ICMS:", Lista, false},
    {TPg::pgCalculos, "NFA_TIPO_ICMSST", "CbTipoICMSST", "Valor ICMS ST:", Lista, false},
    {TPg::pgCalculos, "NFA_TIPO_ISS", "CbTipoISS", "Valor ISS:", Lista, false},
    {TPg::pgCalculos, "NFA_TIPO_PIS", "CbTipoPIS", "Valor PIS:", Lista, false},
    {TPg::pgCalculos, "NFA_TIPO_PISST", "CbTipoPISST", "Valor PIS ST:", Lista, false},
    {TPg::pgCalculos, "NFA_TIPO_PISSERV", "CbTipoPISServ", "Valor PIS Serviços:", Lista, false},
    {TPg::pgCalculos, "NFA_TIPO_COFINS", "CbTipoCOFINS", "Valor COFINS:", Lista, false},
    {TPg::pgCalculos, "NFA_TIPO_COFINSST", "CbTipoCOFINSST", "Valor COFINS ST:", Lista, false},
    {TPg::pgCalculos, "NFA_TIPO_COFINSSERV", "CbTipoCOFINSServ", "Valor COFINS Serviços:", Lista, false},
    {TPg::pgCalculos, "NTA_TIPO_IPIDEVOL", "CbTipoIPIDevol", "Valor IPI Devolvido:", Lista, false},
    {TPg::pgCalculos, "NFA_TIPO_ICMSDESON", "CbTipoICMSDeson", "Valor ICMS Deson.:", Lista, false},
    {TPg::pgCalculos, "NFA_TIPO_FCPST", "CbTipoFCPST", "Valor FCP ST.:", Lista, false},

    {TPg::pgICMS, "NFA_NFE_ICMS_ORIGEM", "CbOrigem", "Origem do ICMS/Mercadoria:", Lista, true},
    {TPg::pgICMS, "NFA_NFE_ICMS_MODALIDADE", "CbModalidade", "Modalidade do ICMS:", Lista, false},
    {TPg::pgICMS, "NFA_NFE_ICMS_MODALIDADEST", "CbModalidadeST", "Modalidade do ICMS Substituição:", Lista, false},
    {TPg::pgICMS, "NFA_ICMS", "EdtICMS", "Alíquota ICMS %:", Texto, false},
    {TPg::pgICMS, "NFA_ICMSUB", "EdtICMSST", "Alíquota ICMS Substituição %:", Texto, false},
    {TPg::pgICMS, "NFA_ICMSREDBASE", "EdtRedBase", "Redução Base Cálculo ICMS %:", Texto, false},
    {TPg::pgICMS, "NFA_MVA", "EdtMVA", "Margem Valor Agregado - MVA %:", Texto, false},
    {TPg::pgICMS, "NFA_ICMSSTREDBASE", "EdtRedBaseST", "Redução Base Cálculo ICMS Substituição %:", Texto, false},
    {TPg::pgICMS, "NFA_ICMSDESON", "EdtDeson", "ICMS Desonerado %:", Texto, false},
    {TPg::pgICMS, "NFA_ICMSDESONMOT", "CbMotivoDeson", "Motivo Desoneração ICMS:", Lista, false},
    {TPg::pgICMS, "NFA_ICMSMOTDESICMSST", "CbMotivoDesonST", "Motivo Desoneração ICMS ST:", Lista, false},
    {TPg::pgICMS, "NFA_ICMSDIFERIMENTO", "EdtDiferimento", "ICMS Diferido %:", Texto, false},
    {TPg::pgICMS, "NFA_NFE_CREDSIMPLESALIQMES", "EdtCredSimples", "Alíquota de Crédito do Simples:", Texto, false},
    {TPg::pgICMS, "NFA_NFE_PREDBCEFET", "EdtRedBCEfet", "Redução BC Efetiva %:", Texto, false},
    {TPg::pgICMS, "NFA_NFE_PICMSEFET", "EdtAliqEfet", "Alíquota do ICMS Efetiva %:", Texto, false},
    {TPg::pgICMS, "NFA_ICMS_ADREMICMS", "EdtAdRem", "Alíquota ad rem do imposto:", Texto, false},
    {TPg::pgICMS, "NFA_ICMS_PREDADREM", "EdtRedAdRem", "Percentual redução valor da alíquota ad rem do imposto:",
     Texto, false},
    {TPg::pgICMS, "NFA_ICMS_MOTREDADREM", "CbMotRedAdRem", "Motivo da redução do ad rem:", Lista, false},
    {TPg::pgICMS, "NFA_ICMS_ADREMICMSRET", "EdtAdRemRet", "Alíquota ad rem do imposto retido anteriormente:", Texto,
     false},
    {TPg::pgICMS, "NFA_ICMS_ADREMICMSRETEN", "EdtAdRemReten", "Alíquota ad rem do imposto com retenção:", Texto,
     false},

    {TPg::pgInteres, "NFA_NFE_VBCUFDEST_P", "EdtBaseUFDest", "Valor Base ICMS UF Destino ", Texto, false},
    {TPg::pgInteres, "NFA_NFE_PICMSUFDEST", "EdtAliqUFDest", "Alíquota interna da UF do destinatário:", Texto, false},
    {TPg::pgInteres, "NFA_NFE_PICMSINTER", "EdtAliqInter", "Alíquota interestadual das UF envolvidas:", Texto, false},
    {TPg::pgInteres, "NFA_NFE_PICMSINTERPART", "EdtPartilha", "Percentual provisório de partilha entre os estados:",
     Texto, false},
    {TPg::pgInteres, "NFA_NFE_PFCPUFDEST", "EdtFCPUFDest", "Percentual do ICMS relativo ao FCP:", Texto, false},

    {TPg::pgPISCOFINS, "NFA_PIS", "EdtPIS", "Alíquota PIS %:", Texto, false},
    {TPg::pgPISCOFINS, "NFA_COFINS", "EdtCOFINS", "Alíquota COFINS %:", Texto, false},
    {TPg::pgPISCOFINS, "NFA_PISSUB", "EdtPISST", "Alíquota PIS Substituição %:", Texto, false},
    {TPg::pgPISCOFINS, "NFA_COFINSSUB", "EdtCOFINSST", "Alíquota COFINS Substituição %:", Texto, false},
    {TPg::pgPISCOFINS, "NFA_PISUNITARIO", "EdtPISUnit", "Valor Unitário do PIS:", Texto, false},
    {TPg::pgPISCOFINS, "NFA_COFINSUNITARIO", "EdtCOFINSUnit", "Valor Unitário do COFINS:", Texto, false},
    {TPg::pgPISCOFINS, "NFA_PISSERV", "EdtPISServ", "PIS % Sobre Serviços:", Texto, false},
    {TPg::pgPISCOFINS, "NFA_COFINSSERV", "EdtCOFINSServ", "COFINS % Sobre Serviços:", Texto, false},
    {TPg::pgPISCOFINS, "NFA_PISUNITARIOST", "EdtPISUnitST", "Valor Unitário do PIS Substituição:", Texto, false},
    {TPg::pgPISCOFINS, "NFA_COFINSUNITARIOST", "EdtCOFINSUnitST", "Valor Unitário do COFINS Substituição:", Texto,
     false},
    {TPg::pgPISCOFINS, "NFA_INDSOMAPISST", "CbSomaPISST", "PIS ST Compõe Total da Nota:", Lista, false},
    {TPg::pgPISCOFINS, "NFA_INDSOMACOFINSST", "CbSomaCOFINSST", "COFINS ST Compõe Total da Nota:", Lista, false},
    {TPg::pgPISCOFINS, "NFA_REMOVEICMS_PISCOFINS", "CkRemoveICMS",
     "O valor do ICMS deve ser abatido da base de cálculo do PIS e da COFINS", Marca, true},

    {TPg::pgIPI, "NFA_IPI", "EdtIPI", "Alíquota do IPI %:", Texto, false},
    {TPg::pgIPI, "NFA_NFE_IPI_CODIGOENQUADRA", "EdtEnquadra", "Código de Enquadramento:", Texto, false},
    {TPg::pgIPI, "NFA_NFE_IPI_CNPJPRODUTOR", "EdtCNPJProdutor", "CNPJ do Produtor:", Texto, false},
    {TPg::pgIPI, "NFA_NFE_IPI_CODIGOSELO", "EdtSelo", "Código do Selo de Controle:", Texto, false},
    {TPg::pgIPI, "NFA_NFE_IPI_QTDESELO", "EdtQtdeSelo", "Quantidade Selo de Controle:", Texto, false},

    {TPg::pgServicos, "NFA_ISS", "EdtISS", "Alíquota do ISS %:", Texto, false},
    {TPg::pgServicos, "NFA_NFE_ISS_CODIGOSERV", "CbCodigoServ", "Código do Serviço (item lista serviço):", ListaLivre,
     false},
    {TPg::pgServicos, "NFA_NFE_ISS_EXIGIBILIDADE", "CbExigibilidade", "Exigibilidade:", Lista, false},
    {TPg::pgServicos, "NFA_NFE_ISS_INCENTIVOFISCAL", "CbIncentivo", "Incentivo Fiscal:", Lista, false},
    {TPg::pgServicos, "NFA_NFE_ISS_PROCESSOEXIG", "EdtProcessoExig", "Processo de Exigibilidade:", Texto, false},
    {TPg::pgServicos, "NFA_NFE_ISS_CODSERVMUN", "EdtCodServMun", "Código do Serviço no Município:", Texto, false},
    {TPg::pgServicos, "NFA_NFE_ISS_MUNFATOGERADOR", "CbMunFatoGerador", "Município Fato Gerador:", Lista, false},
    {TPg::pgServicos, "NFA_NFE_ISS_MUNINCIDENCIA", "CbMunIncidencia", "Município de Incidência:", Lista, false},
    {TPg::pgServicos, "NFA_SAT_ISS_CNATOP", "CbNaturezaSAT", "Natureza de Operação (SAT CF-e):", Lista, true},

    {TPg::pgCombustiveis, "NFA_COMB_CPRODANP", "EdtProdANP", "Código Produto ANP:", Texto, false},
    {TPg::pgCombustiveis, "NFA_COMB_CODIF", "EdtCODIF", "CODIF:", Texto, false},
    {TPg::pgCombustiveis, "NFA_COMB_DESCANP", "EdtDescANP", "Descrição do Produto ANP:", Texto, true},
    {TPg::pgCombustiveis, "NFA_COMB_QTEMP", "EdtQTemp", "Quantidade Faturada à Temperatura Ambiente:", Texto, false},
    {TPg::pgCombustiveis, "NFA_COMB_CIDE_VALIQPROD", "EdtCIDE", "Alíquota CIDE:", Texto, false},
    {TPg::pgCombustiveis, "NFA_COMB_CIDE_CALCULAR", "CkCIDE", "Calcular CIDE", Marca, true},
    {TPg::pgCombustiveis, "NFA_COMB_PGLP", "EdtPGLP", "Percentual de GLP %:", Texto, false},
    {TPg::pgCombustiveis, "NFA_COMB_PGNN", "EdtPGNN", "Percentual de Gás Natural Nacional %:", Texto, false},
    {TPg::pgCombustiveis, "NFA_COMB_PGNI", "EdtPGNI", "Percentual de Gás Natural Importado %:", Texto, false},
    {TPg::pgCombustiveis, "NFA_COMB_VPART", "EdtVPart", "Valor de Partida:", Texto, false},
    {TPg::pgCombustiveis, "NFA_COMB_PBIO", "EdtPBio", "Percentual do Biodiesel %:", Texto, false},

    {TPg::pgFCP, "NFA_NFE_PFCP", "EdtPFCP", "Percentual do FCP %:", Texto, false},
    {TPg::pgFCP, "NFA_NFE_PFCPST", "EdtPFCPST", "Percentual do FCP ST %:", Texto, false},
    {TPg::pgFCP, "NFA_NFE_PFCPRET", "EdtPFCPRet", "Percentual do FCP Retido %:", Texto, false},
    {TPg::pgFCP, "NFA_NFE_PST", "EdtPST", "Alíquota Suportada pelo Consumidor Final %:", Texto, false},
};

// A cell of a page: the caption over its control (a check box carries its own).
QWidget *impCelula(QWidget *pai, QLabel *rotulo, QWidget *controle)
{
    // The cell is a widget rather than a bare layout, so caption and control share one parent and
    // the cell goes into the grid as a single item.
    auto *celula = new QWidget(pai);
    auto *caixa = new QVBoxLayout(celula);
    caixa->setContentsMargins(0, 0, 0, 0);
    caixa->setSpacing(1);
    // The control was created as a child of the page and moves into the cell here. Its
    // parentWidget() is the cell from now on, which the placing of the help button relies on.
    controle->setParent(celula);
    // The caption is null for a check box; the cell then holds the control only.
    if (rotulo) {
        rotulo->setParent(celula);
        rotulo->setBuddy(controle);
        caixa->addWidget(rotulo);
    }
    caixa->addWidget(controle);
    return celula;
}

} // namespace impostostela

// Builds everything in one pass that must run once, with PC already created and still without
// tabs, and with DM available. The order matters: tabs first, then controls from kCampos, then the
// named members, which are looked up among those controls, and last the situation lists and the
// help button, which use the members.
void TFrmAuxNFEImposto::montarPaginas()
{
    using namespace impostostela;
    // Every control is bound to this one dataset of the data module, so they all show and edit its
    // current row; the form holds no copy of the values.
    vxdb::DataSet *nfa = &DM->NFA;
    // Each page has a grid and the row and column of its next free cell. The empty braces start
    // the positions at zero.
    std::array<QGridLayout *, kPaginas.size()> grades{};
    std::array<int, kPaginas.size()> linhas{};
    std::array<int, kPaginas.size()> colunas{};
    for (std::size_t i = 0; i < kPaginas.size(); ++i) {
        auto *pagina = new QWidget(PC);
        pagina->setObjectName(QStringLiteral("Tab%1").arg(i));
        auto *v = new QVBoxLayout(pagina);
        grades[i] = new QGridLayout;
        grades[i]->setHorizontalSpacing(12);
        grades[i]->setVerticalSpacing(6);
        // Equal stretch on both columns shares the spare width evenly between them.
        grades[i]->setColumnStretch(0, 1);
        grades[i]->setColumnStretch(1, 1);
        v->addLayout(grades[i]);
        // The stretch below the grid takes up the spare height, so a page with few fields keeps
        // them together at the top.
        v->addStretch();
        PC->addTab(pagina, QString::fromUtf8(kPaginas[i]));
    }

    for (const TCampoTela &c : kCampos) {
        const QString coluna = QString::fromLatin1(c.coluna);
        // The tab index equals the enum value only because the loop above added the tabs in order
        // to an empty PC.
        QWidget *pagina = PC->widget(c.pagina);
        QWidget *controle = nullptr;
        QLabel *rotulo = nullptr;
        // A check box shows the caption as its own text, so no label is made and m_rotulos gets no
        // entry for its column.
        if (c.ctl != TCtl::Marca) {
            rotulo = new QLabel(QString::fromUtf8(c.rotulo));
            // The label's name comes from the control's: EdtNome gets LblEdtNome.
            rotulo->setObjectName(QStringLiteral("Lbl") + QString::fromLatin1(c.nome));
        }
        switch (c.ctl) {
        case TCtl::Texto:
        case TCtl::Maiusculo: {
            auto *e = new TDBEdit(pagina);
            e->DataLink()->setDataSource(nfa);
            e->DataLink()->setDataField(coluna);
            // Typing is limited to the column's size only for text fields that declare one. A
            // numeric column, a size of 0 or a column the dataset does not have leaves the edit
            // without a limit. The size is read once, here.
            if (vxdb::Field *f = nfa->FindField(coluna); f && f->IsText() && f->Size() > 0)
                e->setMaxLength(f->Size());
            if (c.ctl == TCtl::Maiusculo)
                SetEditCharCase(e, ecUpperCase);
            controle = e;
            break;
        }
        case TCtl::Memo: {
            auto *m = new TDBMemo(pagina);
            m->DataLink()->setDataSource(nfa);
            m->DataLink()->setDataField(coluna);
            m->setMinimumHeight(120);
            controle = m;
            break;
        }
        case TCtl::Lista:
        case TCtl::ListaLivre: {
            auto *cb = new TNFeImpostoLista(pagina);
            // The service items act as both text and stored value, so what is seen is what is
            // saved. With the drop-down style off, a code outside the list can be typed.
            if (c.ctl == TCtl::ListaLivre) {
                const QStringList itens = nfeimposto::ItensListaServico();
                cb->addItems(itens);
                cb->setValues(itens);
                cb->setDropDownList(false);
            } else {
                // Texts and values run in parallel: the entry at index i of textos stores the code
                // at index i of valores, so both must keep the same length and order. The four
                // situation columns also pass through here but receive their entries after the
                // loop.
                const nfeimposto::TLista lista = nfeimposto::ListaDaColuna(coluna);
                cb->addItems(lista.textos);
                cb->setValues(lista.valores);
                cb->setDropDownList(true);
            }
            cb->setMaxVisibleItems(20);
            // The width follows the minimum length of 20 characters instead of the longest entry;
            // otherwise one long description could widen its whole grid column.
            cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            cb->setMinimumContentsLength(20);
            // The binding comes after the entries are filled, so that a value in the current row
            // has codes to be matched against.
            cb->DataLink()->setDataSource(nfa);
            cb->DataLink()->setDataField(coluna);
            controle = cb;
            break;
        }
        case TCtl::Marca: {
            auto *ck = new TDBCheckBox(pagina);
            ck->setText(QString::fromUtf8(c.rotulo));
            // The values run opposite to the usual habit. A ticked CkSAT stores "0", which marks a
            // SAT table, and a ticked CkIndTot stores "0" for a product value left out of the
            // total. Code that reads these columns must test for "0", not "1".
            ck->setValueChecked(QStringLiteral("0"));
            ck->setValueUnchecked(QStringLiteral("1"));
            ck->DataLink()->setDataSource(nfa);
            ck->DataLink()->setDataField(coluna);
            controle = ck;
            break;
        }
        }
        controle->setObjectName(QString::fromLatin1(c.nome));
        // The column name, not the control's name, is the key under which the control is found
        // again.
        m_controles.insert(coluna, controle);
        if (rotulo)
            m_rotulos.insert(coluna, rotulo);

        QWidget *celula = impCelula(pagina, rotulo, controle);
        QGridLayout *grade = grades[c.pagina];
        // References, so the steps below advance the page's own position and the next entry of the
        // same page continues from it.
        int &linha = linhas[c.pagina];
        int &col = colunas[c.pagina];
        // A wide entry cannot start in the right half. If a lone narrow field stood at row 2,
        // column 0, the wide one would go to row 3 and leave the right half of row 2 empty.
        if (c.largo && col == 1) {
            ++linha;
            col = 0;
        }
        grade->addWidget(celula, linha, col, 1, c.largo ? 2 : 1);
        // On the first page NFA_NOME fills row 0 across both columns, NFA_CFOP goes to row 1 left,
        // NFA_SAT to row 1 right, and the ICMS situation starts row 2.
        if (c.largo || col == 1) {
            ++linha;
            col = 0;
        } else {
            col = 1;
        }
    }

    // These casts give null when the table lists the column with another kind of control.
    // MemoInfAdic and the four situation lists are dereferenced below without a test, so their
    // entries must remain Memo and Lista.
    EdtNome = qobject_cast<TDBEdit *>(Controle(QStringLiteral("NFA_NOME")));
    MemoInfAdic = qobject_cast<TDBMemo *>(Controle(QStringLiteral("NFA_INFADIC_AUTO")));
    CbCSTICMS = dynamic_cast<TNFeImpostoLista *>(Controle(QStringLiteral("NFA_NFE_ICMS_SITUACAOTRIB")));
    CbCSTIPI = dynamic_cast<TNFeImpostoLista *>(Controle(QStringLiteral("NFA_NFE_IPI_SITUACAOTRIB")));
    CbCSTPIS = dynamic_cast<TNFeImpostoLista *>(Controle(QStringLiteral("NFA_NFE_PIS_SITUACAOTRIB")));
    CbCSTCOFINS = dynamic_cast<TNFeImpostoLista *>(Controle(QStringLiteral("NFA_NFE_COFINS_SITUACAOTRIB")));
    CkSAT = qobject_cast<TDBCheckBox *>(Controle(QStringLiteral("NFA_SAT")));

    // The IPI list is the same in both modes; the others follow the mode, NF-e until SetSAT.
    const nfeimposto::TLista ipi = nfeimposto::SituacoesIPI();
    CbCSTIPI->addItems(ipi.textos);
    CbCSTIPI->setValues(ipi.valores);
    // False selects the NF-e entries, and the default QDate is a null date, so no particular day
    // is given.
    const nfeimposto::TLista icms = nfeimposto::SituacoesICMS(false, QDate());
    CbCSTICMS->addItems(icms.textos);
    CbCSTICMS->setValues(icms.valores);
    const nfeimposto::TLista pis = nfeimposto::SituacoesPISCOFINS(false);
    // PIS and COFINS share one set of situations, so the same texts and codes go into both lists.
    for (TNFeImpostoLista *cb : {CbCSTPIS, CbCSTCOFINS}) {
        cb->addItems(pis.textos);
        cb->setValues(pis.valores);
    }
    // These lists were bound in the loop before they had their entries, so each is told to take up
    // its column's value again now that the codes are there.
    for (TNFeImpostoLista *cb : {CbCSTICMS, CbCSTIPI, CbCSTPIS, CbCSTCOFINS})
        cb->ChangeData();

    // The question mark beside the additional information's caption.
    SpeedButton1 = new TVXButton(MemoInfAdic->parentWidget());
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setTheme(Tema);
    SpeedButton1->setCaption(QStringLiteral("?"));
    SpeedButton1->setFixedSize(24, 22);
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    // The cast relies on impCelula giving each cell a vertical layout; with another layout type
    // the button would exist but not be placed beside the caption.
    if (auto *caixa = qobject_cast<QVBoxLayout *>(MemoInfAdic->parentWidget()->layout())) {
        QLabel *rotulo = Rotulo(QStringLiteral("NFA_INFADIC_AUTO"));
        // Taking the label out of the layout neither deletes it nor changes its parent. It has to
        // leave the vertical layout before it joins the horizontal row.
        caixa->removeWidget(rotulo);
        auto *topo = new QHBoxLayout;
        topo->addWidget(rotulo);
        topo->addWidget(SpeedButton1);
        // The stretch keeps the button right next to the caption instead of letting it drift
        // across the width of the memo.
        topo->addStretch();
        // Index 0 puts the new row where the caption was, above the memo, which is the only item
        // left in the cell's layout.
        caixa->insertLayout(0, topo);
    }
}
