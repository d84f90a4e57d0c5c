#pragma once
// The main data module: the program's connection and its one transaction,
// one editable dataset per business table, the data-case catalogue with its
// theme, the action menus of the case grids, the image list of the main
// window's actions and the connection watchdog's timer. Every screen and
// routine reaches the business data through the one instance, DM.
#include "platform/db/vxdb.h"
#include "platform/rtl/currency.h"
#include "vx_datacase.h"
#include "vx_theme.h"

#include <QDate>
#include <QIcon>
#include <QSize>
#include <QTimer>

#include <exception>
#include <functional>
#include <map>
#include <memory>

class QColor;
class QMenu;
class QRect;
class TDM;

// A dataset of the main data module. Its select text and key are fixed; the
// refresh, insert, modify and delete texts are built from the table's columns
// as the database has them, read once from the system tables the first time
// any dataset of the module opens or writes (so they follow an upgraded
// schema). Columns that other tables lend to the select are never written.
class TDMDataSet : public vxdb::SqlDataSet
{
  public:
    using PostErrorEvent = std::function<void(vxdb::DataSet &, const std::exception &)>;

    // Raised when writing a posted record fails, before the error goes on to
    // the caller (the handler may raise a clearer one instead).
    PostErrorEvent OnPostError;
    // Raised inside the delete's unit of work, on the row being deleted, just
    // before its DELETE runs (after every check and question of the screens).
    vxdb::DataSet::Event OnDeleteRecord;

    const QString &TableName() const { return m_table; }
    const QString &KeyField() const { return m_key; }
    // The key is a text that a trigger of the table fills.
    bool KeyFromTrigger() const { return m_keyFromTrigger; }

    void Refresh() override;

  protected:
    std::vector<vxdb::FieldDef> openSource() override;
    void prepareWrite(bool inserting) override;
    void writeRecord(bool inserting, vxdb::Record &values, const vxdb::Record &oldValues) override;
    void deleteRecord(const vxdb::Record &values) override;

  private:
    friend class TDM;
    void ensureTexts();

    TDM *m_owner = nullptr;
    // The fixed select text, before any condition a screen opens it with.
    QString m_select;
    QString m_table;
    QString m_key;
    bool m_keyFromTrigger = false;
};

// The main window's 32x32 action images.
class TDMImageList
{
  public:
    QSize Size{32, 32};
    std::vector<QIcon> Images;
};

// One dataset of the module as its table describes it.
struct TDMDataSetInfo
{
    TDMDataSet *DataSet;
    QString Name;       // the component's name: "VEN"
    QString TableName;  // "VENDAS"
    QString KeyField;   // "VEN_CODIGO"
    QString Generator;  // "GEN_VENDAS_ID"; empty when the database fills the key
    QString DataSource; // "DVEN"; empty when the dataset has none
};

class TDM
{
  public:
    TDM();
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    vxdb::Database BaseDados;
    vxdb::Transaction DBTrans;
    TVXDataCase DataCase;
    TVXTheme Temas;
    TDMImageList IM32;
    // The connection watchdog: 2000 ms, off until the end of the start-up.
    QTimer TmConexao;

    // ---- the datasets, named by their table's prefix ----
    TDMDataSet CAI, CON, CFG, FUN, PRO, REG, PDV, CAR, COM, COC, CIN, COP, DOC, DOE, ENT, ENG, EQU, EST, FIA,
        GAV, KIT, LIG, MAT, NFA, NTF, NTI, ZNFN, OSE, OSI, OSS, PRL, PRD, RMA, VEC, VEN, VEI, RES, EMP, CBL,
        ACT, VCU, CST, VAL, CAF, CCR, PON, COU, ROM, COE, CRT, LOP, LOC, LOI, COR, REL, SIN, COL, VER, TAE,
        AGP, IMPOLD, VIM, NIN, COI, NFS, NSI, NST, NSP, NSD, NFP, NTC, CFB, SAT, SAP, SAG, SAR, NRE, NMD, CCI,
        OSU, NTL, FUH, NIR, NFO, PRC, MDC, MDF, MDI, MDP, MDR, MDS, MDT, MDV, MDL, XML, NTIN, IBP, NCO;

    // ---- dataset events, filled by the rules of each table ----
    vxdb::DataSet::Event &CAIAfterEdit = CAI.AfterEdit;
    vxdb::DataSet::Event &CONAfterEdit = CON.AfterEdit;
    vxdb::DataSet::Event &CFGAfterEdit = CFG.AfterEdit;
    vxdb::DataSet::Event &FUNAfterEdit = FUN.AfterEdit;
    vxdb::DataSet::Event &PROAfterEdit = PRO.AfterEdit;
    vxdb::DataSet::Event &COPAfterEdit = COP.AfterEdit;
    vxdb::DataSet::Event &MATAfterEdit = MAT.AfterEdit;
    vxdb::DataSet::Event &OSEAfterEdit = OSE.AfterEdit;
    vxdb::DataSet::Event &OSIAfterEdit = OSI.AfterEdit;
    vxdb::DataSet::Event &VENAfterEdit = VEN.AfterEdit;
    vxdb::DataSet::Event &VEIAfterEdit = VEI.AfterEdit;
    vxdb::DataSet::Event &EMPAfterEdit = EMP.AfterEdit;
    vxdb::DataSet::Event &VCUAfterEdit = VCU.AfterEdit;
    vxdb::DataSet::Event &CAFAfterEdit = CAF.AfterEdit;
    vxdb::DataSet::Event &LOCAfterEdit = LOC.AfterEdit;
    vxdb::DataSet::Event &LOIAfterEdit = LOI.AfterEdit;
    vxdb::DataSet::Event &CFBAfterEdit = CFB.AfterEdit;
    vxdb::DataSet::Event &OSUAfterEdit = OSU.AfterEdit;
    vxdb::DataSet::Event &CAIAfterInsert = CAI.AfterInsert;
    vxdb::DataSet::Event &CONAfterInsert = CON.AfterInsert;
    vxdb::DataSet::Event &CFGAfterInsert = CFG.AfterInsert;
    vxdb::DataSet::Event &FUNAfterInsert = FUN.AfterInsert;
    vxdb::DataSet::Event &PROAfterInsert = PRO.AfterInsert;
    vxdb::DataSet::Event &COMAfterInsert = COM.AfterInsert;
    vxdb::DataSet::Event &CINAfterInsert = CIN.AfterInsert;
    vxdb::DataSet::Event &COPAfterInsert = COP.AfterInsert;
    vxdb::DataSet::Event &MATAfterInsert = MAT.AfterInsert;
    vxdb::DataSet::Event &NTFAfterInsert = NTF.AfterInsert;
    vxdb::DataSet::Event &NTIAfterInsert = NTI.AfterInsert;
    vxdb::DataSet::Event &OSEAfterInsert = OSE.AfterInsert;
    vxdb::DataSet::Event &OSIAfterInsert = OSI.AfterInsert;
    vxdb::DataSet::Event &OSSAfterInsert = OSS.AfterInsert;
    vxdb::DataSet::Event &VENAfterInsert = VEN.AfterInsert;
    vxdb::DataSet::Event &VEIAfterInsert = VEI.AfterInsert;
    vxdb::DataSet::Event &EMPAfterInsert = EMP.AfterInsert;
    vxdb::DataSet::Event &VCUAfterInsert = VCU.AfterInsert;
    vxdb::DataSet::Event &CSTAfterInsert = CST.AfterInsert;
    vxdb::DataSet::Event &CAFAfterInsert = CAF.AfterInsert;
    vxdb::DataSet::Event &LOCAfterInsert = LOC.AfterInsert;
    vxdb::DataSet::Event &LOIAfterInsert = LOI.AfterInsert;
    vxdb::DataSet::Event &NINAfterInsert = NIN.AfterInsert;
    vxdb::DataSet::Event &COIAfterInsert = COI.AfterInsert;
    vxdb::DataSet::Event &NSIAfterInsert = NSI.AfterInsert;
    vxdb::DataSet::Event &NSPAfterInsert = NSP.AfterInsert;
    vxdb::DataSet::Event &NSDAfterInsert = NSD.AfterInsert;
    vxdb::DataSet::Event &NFPAfterInsert = NFP.AfterInsert;
    vxdb::DataSet::Event &NTCAfterInsert = NTC.AfterInsert;
    vxdb::DataSet::Event &CFBAfterInsert = CFB.AfterInsert;
    vxdb::DataSet::Event &SATAfterInsert = SAT.AfterInsert;
    vxdb::DataSet::Event &SAPAfterInsert = SAP.AfterInsert;
    vxdb::DataSet::Event &SAGAfterInsert = SAG.AfterInsert;
    vxdb::DataSet::Event &NREAfterInsert = NRE.AfterInsert;
    vxdb::DataSet::Event &OSUAfterInsert = OSU.AfterInsert;
    vxdb::DataSet::Event &FUHAfterInsert = FUH.AfterInsert;
    vxdb::DataSet::Event &NIRAfterInsert = NIR.AfterInsert;
    vxdb::DataSet::Event &NFOAfterInsert = NFO.AfterInsert;
    vxdb::DataSet::Event &PRCAfterInsert = PRC.AfterInsert;
    vxdb::DataSet::Event &MDCAfterInsert = MDC.AfterInsert;
    vxdb::DataSet::Event &MDFAfterInsert = MDF.AfterInsert;
    vxdb::DataSet::Event &MDIAfterInsert = MDI.AfterInsert;
    vxdb::DataSet::Event &MDPAfterInsert = MDP.AfterInsert;
    vxdb::DataSet::Event &MDRAfterInsert = MDR.AfterInsert;
    vxdb::DataSet::Event &MDSAfterInsert = MDS.AfterInsert;
    vxdb::DataSet::Event &MDTAfterInsert = MDT.AfterInsert;
    vxdb::DataSet::Event &NTINAfterInsert = NTIN.AfterInsert;
    vxdb::DataSet::Event &IBPAfterInsert = IBP.AfterInsert;
    vxdb::DataSet::Event &NCOAfterInsert = NCO.AfterInsert;
    vxdb::DataSet::Event &COIBeforeEdit = COI.BeforeEdit;
    vxdb::DataSet::Event &CAIBeforePost = CAI.BeforePost;
    vxdb::DataSet::Event &CONBeforePost = CON.BeforePost;
    vxdb::DataSet::Event &FUNBeforePost = FUN.BeforePost;
    vxdb::DataSet::Event &PROBeforePost = PRO.BeforePost;
    vxdb::DataSet::Event &COMBeforePost = COM.BeforePost;
    vxdb::DataSet::Event &CINBeforePost = CIN.BeforePost;
    vxdb::DataSet::Event &ESTBeforePost = EST.BeforePost;
    vxdb::DataSet::Event &MATBeforePost = MAT.BeforePost;
    vxdb::DataSet::Event &NTFBeforePost = NTF.BeforePost;
    vxdb::DataSet::Event &OSEBeforePost = OSE.BeforePost;
    vxdb::DataSet::Event &OSIBeforePost = OSI.BeforePost;
    vxdb::DataSet::Event &VENBeforePost = VEN.BeforePost;
    vxdb::DataSet::Event &VEIBeforePost = VEI.BeforePost;
    vxdb::DataSet::Event &LOCBeforePost = LOC.BeforePost;
    vxdb::DataSet::Event &LOIBeforePost = LOI.BeforePost;
    vxdb::DataSet::Event &COIBeforePost = COI.BeforePost;
    vxdb::DataSet::Event &NFSBeforePost = NFS.BeforePost;
    vxdb::DataSet::Event &NSDBeforePost = NSD.BeforePost;
    vxdb::DataSet::Event &NMDBeforePost = NMD.BeforePost;
    vxdb::DataSet::Event &MDFBeforePost = MDF.BeforePost;
    vxdb::DataSet::Event &MDIBeforePost = MDI.BeforePost;
    vxdb::DataSet::Event &MDSBeforePost = MDS.BeforePost;
    vxdb::DataSet::Event &XMLBeforePost = XML.BeforePost;
    vxdb::DataSet::Event &NTINBeforePost = NTIN.BeforePost;
    vxdb::DataSet::Event &CAIAfterPost = CAI.AfterPost;
    vxdb::DataSet::Event &CFGAfterPost = CFG.AfterPost;
    vxdb::DataSet::Event &PROAfterPost = PRO.AfterPost;
    vxdb::DataSet::Event &CINAfterPost = CIN.AfterPost;
    vxdb::DataSet::Event &COPAfterPost = COP.AfterPost;
    vxdb::DataSet::Event &MATAfterPost = MAT.AfterPost;
    vxdb::DataSet::Event &NTFAfterPost = NTF.AfterPost;
    vxdb::DataSet::Event &OSEAfterPost = OSE.AfterPost;
    vxdb::DataSet::Event &VENAfterPost = VEN.AfterPost;
    vxdb::DataSet::Event &EMPAfterPost = EMP.AfterPost;
    vxdb::DataSet::Event &VCUAfterPost = VCU.AfterPost;
    vxdb::DataSet::Event &CAFAfterPost = CAF.AfterPost;
    vxdb::DataSet::Event &LOCAfterPost = LOC.AfterPost;
    vxdb::DataSet::Event &NFSAfterPost = NFS.AfterPost;
    vxdb::DataSet::Event &SATAfterPost = SAT.AfterPost;
    vxdb::DataSet::Event &OSUAfterPost = OSU.AfterPost;
    vxdb::DataSet::Event &IBPAfterPost = IBP.AfterPost;
    vxdb::DataSet::Event &GAVBeforeDelete = GAV.BeforeDelete;
    vxdb::DataSet::Event &NTFBeforeDelete = NTF.BeforeDelete;
    vxdb::DataSet::Event &CAFBeforeDelete = CAF.BeforeDelete;
    vxdb::DataSet::Event &CINAfterDelete = CIN.AfterDelete;
    vxdb::DataSet::Event &SAPAfterDelete = SAP.AfterDelete;
    TDMDataSet::PostErrorEvent &PROPostError = PRO.OnPostError;
    vxdb::DataSet::Event &CAICalcFields = CAI.OnCalcFields;
    vxdb::DataSet::Event &CONCalcFields = CON.OnCalcFields;
    vxdb::DataSet::Event &PROCalcFields = PRO.OnCalcFields;
    vxdb::DataSet::Event &PDVCalcFields = PDV.OnCalcFields;
    vxdb::DataSet::Event &COMCalcFields = COM.OnCalcFields;
    vxdb::DataSet::Event &CINCalcFields = CIN.OnCalcFields;
    vxdb::DataSet::Event &COPCalcFields = COP.OnCalcFields;
    vxdb::DataSet::Event &MATCalcFields = MAT.OnCalcFields;
    vxdb::DataSet::Event &OSICalcFields = OSI.OnCalcFields;
    vxdb::DataSet::Event &VENCalcFields = VEN.OnCalcFields;
    vxdb::DataSet::Event &VEICalcFields = VEI.OnCalcFields;
    vxdb::DataSet::Event &VALCalcFields = VAL.OnCalcFields;
    vxdb::DataSet::Event &CRTCalcFields = CRT.OnCalcFields;
    vxdb::DataSet::Event &LOCCalcFields = LOC.OnCalcFields;
    vxdb::DataSet::Event &LOICalcFields = LOI.OnCalcFields;
    vxdb::DataSet::Event &CORCalcFields = COR.OnCalcFields;
    vxdb::DataSet::Event &RELCalcFields = REL.OnCalcFields;
    vxdb::DataSet::Event &SINCalcFields = SIN.OnCalcFields;
    vxdb::DataSet::Event &AGPCalcFields = AGP.OnCalcFields;
    vxdb::DataSet::Event &COICalcFields = COI.OnCalcFields;

    // ---- lookups ----
    const std::vector<TDMDataSetInfo> &DataSets() const { return m_infos; }
    TDMDataSet *DataSetByName(const QString &name) const;
    // The dataset a data source ("DVEN", "ZDNFN") shows; null when none.
    vxdb::DataSet *DataSource(const QString &name) const;

    // Hands the connection and the transaction to the database manager.
    void AttachManager();
    // Builds the write and refresh texts of every dataset from the system
    // tables. Done once, on the first open or write; the start-up calls it
    // again after it has upgraded the schema.
    void LoadWriteTexts();

    // ---- stock, discount and credit checks (app/rules/dm_verificacoes.cpp) ----
    // Each answers true or false and never raises for a failed condition; the
    // stock check and the credit-purchase check show their own messages. The
    // customer or product is given by its code and opened by the check.
    bool CheckPodeDesconto(double Desconto, double Valor);
    // ItemComanda: the order-pad item whose quantity is not counted as
    // reserved, -1 for none.
    bool CheckTemEstoque(int Produto, int ItemComanda, double Qtde, bool Mensagem);
    // Tipo "VENDA", "O.S" or "LOCA": reopens the head's items and checks the
    // ones never checked, stopping on the first that fails.
    bool CheckTemEstoqueVenda(int Numero, const QString &Tipo);
    bool CheckLimiteFiado(int Cliente, double Valor);
    bool CheckLimitePrazo(int Cliente, rtl::Currency Valor);
    bool CheckVendaPrazo(int Cliente);
    // The credit still available; 999999999.0000 when the customer has no limit.
    rtl::Currency CheckVendaPrazo2(int Cliente);
    // Only the digits 0 to 9 of the text.
    static QString LimpaCPF(const QString &Texto);

    // ---- prices and margins (app/rules/dm_margens.cpp) ----
    // Under the margin mode CFG_CALCULOLUCRO of the configuration row.
    double ValorToLucro(rtl::Currency Custo, rtl::Currency Valor);
    rtl::Currency LucroToValor(double Custo, double Lucro);
    // The margin kept within 0 .. 99.99.
    static double ChecaLucro(double Lucro);
    // Re-expresses every product's stored margins (and the profit expressions)
    // in the current mode, all or nothing.
    void RecalcularMargemLucro();
    // The cash register opened by the current employee: none in this program.
    int GetCodigoPDVAberto();
    // The profit expressions of the statistics, for the current mode.
    QString LucroSQLTotal;
    QString LucroSQLAgrupado;
    QString LucroSQLLinha;

    // ---- case event handlers (app/rules/dm_eventos.cpp) ----
    // The handlers of the data case's events, bound by the constructor. Each
    // branches on the case; a refusal shows its message and raises the silent
    // abort, which cancels the screen's operation.
    void DataCaseBeforeGridOpen(const QString &FormID);
    void DataCaseBeforeAdd(const QString &FormID);
    void DataCaseBeforeEdit(const QString &FormID);
    void DataCaseBeforeDelete(const QString &FormID);
    void DataCaseBeforeCadExec(const QString &FormID);
    void DataCaseBeforeSave(const QString &FormID);
    void DataCaseAfterSave(const QString &FormID);
    void DataCaseBeforeSub(const QString &FormID);
    void DataCaseAfterSub(const QString &FormID);
    void DataCaseBeforeSaveSub(const QString &FormID);
    void DataCaseAfterSaveSub(const QString &FormID);
    void DataCaseBeforeAction(QObject *Sender, const QString &FormID);
    void DataCaseGridDrawCellEx(TGridDrawState AState, QColor &AColorBack, QColor &AColorBorder, TFont &AFont,
                                int ARow, int ACol, const QRect &ARect, const QString &FormID,
                                const QString &FormName);
    // Frees the sale, service-order and rental items of an invoice for a new one.
    void LiberarItensNota(int Nota);
    // The price table of the customer whose items are being edited.
    int TabelaPreco = 0;
    // Index of the last fixed report of VEN; the reports after it are templates.
    int UltimoRelatorioVenda = -1;
    // Set while a sub-record of a sale, purchase, service order or rental is
    // saved: posting the head then does not run its completion.
    bool SalvandoSub = false;
    // Net unit cost and quantity of the purchase item when its insert or edit began.
    double CustoCompraAnterior = 0;
    double QtdeCompraAnterior = 0;

    // ---- field-change rules of the record windows (app/rules/dm_campos.cpp) ----
    // The handler of DataCase.OnFieldChange: the live rules of the record
    // being edited as the focus leaves OldFieldName and enters NewFieldName.
    // A refused field (bad GTIN, bar code in use) gets the focus back and the
    // silent abort stops the event.
    void DataCaseFieldChange(const QString &FormID, const QString &OldFieldID, const QString &NewFieldID,
                             const QString &OldFieldName, const QString &NewFieldName);
    // True when a product has the bar code; Name receives its name (empty
    // when it cannot be read).
    bool CheckCOD(const QString &BarCode, QString &Name);

    // ---- field buttons of the record windows (app/rules/dm_botoes.cpp) ----
    // The handler of DataCase.OnButtonCad: what the button beside the field
    // FieldName of the case's record window does.
    void DataCaseButtonCad(const QString &FormID, const QString &FieldID, const QString &FieldName);

    // ---- general grid commands (app/rules/dm_comandos.cpp) ----
    // Registers the commands below under their menu items' names.
    static void RegistrarComandosGerais();
    void Irparamovimentooriginalvendacompra1Click(QObject *Sender);
    void Status1Click(QObject *Sender);
    void otalizarvendasdocliente1Click(QObject *Sender);
    void Consultarcomissesadicionaisdestavenda1Click(QObject *Sender);
    void itReceitaClick(QObject *Sender);
    void itComposClick(QObject *Sender);
    void HistricodeCompras1Click(QObject *Sender);
    void Reajuste1Click(QObject *Sender);
    void EstoqueporCategoria1Click(QObject *Sender);
    void EstatsticadeApurao1Click(QObject *Sender);
    void VendasdoProdutoMsaMs1Click(QObject *Sender);
    void VendasdoProdutoMsaMsem1Click(QObject *Sender);
    void VisualizarprodutossemvendasaNdias1Click(QObject *Sender);
    void Recontarestoquedesteproduto1Click(QObject *Sender);
    void Recontarestoquedosprodutospodedemorar1Click(QObject *Sender);
    void itHorarioClick(QObject *Sender);
    void StatusdaOS1Click(QObject *Sender);
    void IrParaVenda1Click(QObject *Sender);
    void Alterarproduto1Click(QObject *Sender);
    void HistricodoEquipamento1Click(QObject *Sender);
    void ProdutosTransportados1Click(QObject *Sender);
    void Gerarvendaseproduo1Click(QObject *Sender);
    void Comprarestesprodutos1Click(QObject *Sender);
    void Corrigirproblema1Click(QObject *Sender);
    // Opens the case's grid with " ... = " and the code appended to its stored
    // select and its own search conditions off; the select is put back after
    // the grid closes (also when it raises), the searches switched on again
    // when ReligarPesquisa.
    static void AbrirGradeComCondicao(TVXDataCase &Casos, const QString &Caso, const QString &Condicao, int Codigo,
                                      bool ReligarPesquisa);
    // Rebuilds the stock of one product (its code) or, with 0, of every product.
    void RecontarEstoque(int Produto);
    // The weighted average cost of the current purchase item into COI_VALORMED;
    // Posicionar opens the products on the item's product first.
    void CustoMedioCompra(bool Posicionar);

    // ---- sales: item and head rules, the completion (app/movements) ----
    // Binds the events of VEN and VEI below (called by the constructor).
    void InstallVendaHandlers();
    void VENAfterEditEvent(vxdb::DataSet &DataSet);
    void VENAfterInsertEvent(vxdb::DataSet &DataSet);
    void VENBeforePostEvent(vxdb::DataSet &DataSet);
    void VENAfterPostEvent(vxdb::DataSet &DataSet);
    void VENCalcFieldsEvent(vxdb::DataSet &DataSet);
    void VEIAfterEditEvent(vxdb::DataSet &DataSet);
    void VEIAfterInsertEvent(vxdb::DataSet &DataSet);
    void VEIBeforePostEvent(vxdb::DataSet &DataSet);
    void VEICalcFieldsEvent(vxdb::DataSet &DataSet);
    // A measure as the items show it (three decimals when CFG_3CASAS is 0).
    QString MedStr(double Valor);
    // The completion of the current sale after its post: totals, payments
    // against the total, the cash-book entries, the delivery and production
    // queues; the prints follow the commit of the unit of work it runs in.
    void ConcluirVenda();
    // The eight payment fields of the current sale, summed exactly.
    rtl::Currency GetTotalPago();
    // One amount through the instalment plan "Lançamento Financeiro", which
    // replaces every entry of the origin when finalised. Empty category,
    // account or form take the cash book's defaults.
    void LancaCaixa(const QString &Historico, const QString &ID, const QDate &Data, rtl::Currency Credito,
                    rtl::Currency Debito, const QString &Categoria, const QString &Plano, const QString &Forma,
                    int Cliente);
    // Set while a completion, a duplication or an invoice print posts its head.
    bool Concluindo = false;
    // Kept when a head (sale, service order, rental) enters edit or insert.
    rtl::Currency FiadoAnterior;
    int ClienteAnterior = 0;
    int FuncionarioAnterior = 0;
    int PagoAnterior = 0;
    // Quantity of the item row when its edit or insert began.
    double QtdeAnterior = 0;

    // ---- purchases, item discounts and surcharges, sale duplication (app/movements) ----
    // Binds the events of COP and COI below (called by the constructor).
    void InstallCompraHandlers();
    // Registers the commands below under their menu items' names.
    static void RegistrarComandosCompras();
    void COPAfterEditEvent(vxdb::DataSet &DataSet);
    void COPAfterInsertEvent(vxdb::DataSet &DataSet);
    void COPAfterPostEvent(vxdb::DataSet &DataSet);
    void COPCalcFieldsEvent(vxdb::DataSet &DataSet);
    void COIAfterInsertEvent(vxdb::DataSet &DataSet);
    void COIBeforeEditEvent(vxdb::DataSet &DataSet);
    void COIBeforePostEvent(vxdb::DataSet &DataSet);
    void COICalcFieldsEvent(vxdb::DataSet &DataSet);
    // The completion of the current purchase after its post: the debit of a
    // paid purchase through the instalment plan when a listed column changed;
    // the print follows the commit of the unit of work it runs in.
    void ConcluirCompra();
    // Goods receipt from the list of purchased goods still to arrive (COMENT).
    void Baixarprodutoselecionado1Click(QObject *Sender);
    void Baixarparcialmenteprodutoselecionado1Click(QObject *Sender);
    void Baixartodososprodutos1Click(QObject *Sender);
    // One percentage of discount or surcharge on every item of the current
    // sale, service order or purchase, or both cleared; all in one unit of work.
    void Concederdescontosobreprodutos1Click(QObject *Sender);
    void Aplicardescontoemsobreosprodutos1Click(QObject *Sender);
    void Concederacrscimosobreprodutos1Click(QObject *Sender);
    void Cancelardescontossobreprodutos1Click(QObject *Sender);
    void Concederdescontosobreprodutos2Click(QObject *Sender);
    void Concederacrscimosobreprodutos2Click(QObject *Sender);
    void Cancelardescontosacrscimossobreprodutos1Click(QObject *Sender);
    void Aplicardescontosobreosprodutos1Click(QObject *Sender);
    void Alicardescontoemsobreosprodutos1Click(QObject *Sender);
    void Aplicaracrscimosobreosprodutos1Click(QObject *Sender);
    void Cancelardescontoseacrscimossobreosprodutoszerar1Click(QObject *Sender);
    // Copies the current sale with its items and costs into a new quote (one unit of work).
    void Duplicarvenda1Click(QObject *Sender);
    // Proposes an extra commission on the current sale in the staff cash record window.
    void Comissionaroutrofuncionrio1Click(QObject *Sender);
    // ---- service orders and rentals: rules, completions, returns, renewals (app/movements) ----
    // Bind the events of OSE, OSI, OSS, OSU and of LOC, LOI below (called by the constructor).
    void InstallOrdemServicoHandlers();
    void InstallLocacaoHandlers();
    // Registers the commands of the pending-returns grid and of the
    // reservations grid under their menu items' names.
    static void RegistrarComandosLocacao();
    void OSEAfterEditEvent(vxdb::DataSet &DataSet);
    void OSEAfterInsertEvent(vxdb::DataSet &DataSet);
    void OSEBeforePostEvent(vxdb::DataSet &DataSet);
    void OSEAfterPostEvent(vxdb::DataSet &DataSet);
    void OSIAfterEditEvent(vxdb::DataSet &DataSet);
    void OSIAfterInsertEvent(vxdb::DataSet &DataSet);
    void OSIBeforePostEvent(vxdb::DataSet &DataSet);
    void OSICalcFieldsEvent(vxdb::DataSet &DataSet);
    void OSSAfterInsertEvent(vxdb::DataSet &DataSet);
    void OSUAfterEditEvent(vxdb::DataSet &DataSet);
    void OSUAfterInsertEvent(vxdb::DataSet &DataSet);
    void OSUAfterPostEvent(vxdb::DataSet &DataSet);
    void LOCAfterEditEvent(vxdb::DataSet &DataSet);
    void LOCAfterInsertEvent(vxdb::DataSet &DataSet);
    void LOCBeforePostEvent(vxdb::DataSet &DataSet);
    void LOCAfterPostEvent(vxdb::DataSet &DataSet);
    void LOCCalcFieldsEvent(vxdb::DataSet &DataSet);
    void LOIAfterEditEvent(vxdb::DataSet &DataSet);
    void LOIAfterInsertEvent(vxdb::DataSet &DataSet);
    void LOIBeforePostEvent(vxdb::DataSet &DataSet);
    void LOICalcFieldsEvent(vxdb::DataSet &DataSet);
    // The completion of the current service order (rental) after its post:
    // totals, payments against the total, the cash-book entries; the prints
    // follow the commit of the unit of work it runs in.
    void ConcluirOS();
    void ConcluirLoca();
    // The seven payment fields of the current service order (rental), summed exactly.
    rtl::Currency GetTotalPagoOS();
    rtl::Currency GetTotalPagoLoca();
    // The rental's total: value - discount + surcharge + delivery fee (CTOTAL).
    static rtl::Currency TotalLocacao(const vxdb::DataSet &Locacao);
    // Commands of the pending-returns grid "DEVOL" (the row of QLOCDEV).
    void RegistrarDevoluoHoje1Click(QObject *Sender);
    void RegistrarDevoluoemoutraData1Click(QObject *Sender);
    void RegistrarDevoluoParcial1Click(QObject *Sender);
    void Renovaritem1Click(QObject *Sender);
    void Renovarlocao1Click(QObject *Sender);
    void IrparaaLocao1Click(QObject *Sender);
    // Commands of the reservations grid "REL".
    void Alugaroequipamentoselecionado1Click(QObject *Sender);
    void Alugartodosdalista1Click(QObject *Sender);
    // Set while a renewal posts its rentals: their completion prints nothing.
    bool Renovando = false;

    // ---- save rules of contacts, employees, products and recipes (app/rules/dm_eventos_cadastros.cpp) ----
    // True when another contact (employee) has the tax number, login (order-pad
    // number); Nome receives its name (empty when it cannot be read).
    bool CheckCPF(const QString &CPF, QString &Nome);
    bool CheckLogin(const QString &Login, QString &Nome);
    bool CheckComanda(int Comanda, QString &Nome);
    // Refuses a post: the message (an error, or a warning with Aviso) under
    // the title, the focus on the field's control in the record window that
    // shows it, then the silent abort.
    [[noreturn]] static void RecusarNoCampo(const QString &Titulo, const QString &Mensagem, const QString &Campo,
                                            bool Aviso = false);
    // The focus on the field's control in the record window that shows it
    // (the modal one first); nothing without one.
    static void FocarCampo(const QString &Campo);
    // The popup menus' adjustments to the edition, run before each showing
    // (registered under these names; the sender is the menu).
    void PopFunChange(QObject *Sender);
    void PopProChange(QObject *Sender);
    void PopVenChange(QObject *Sender);
    // Values kept from the start of an edit or insert, read before its post.
    QString CPFAnterior;
    QString LoginAnterior;
    int ComandaAnterior = 0;
    QString CodBarrasAnterior;
    double CustoAnterior = 0;
    int MateriaPrimaAnterior = 0;
    // Set by the composition screen while it saves a product's recipe.
    bool SalvandoComposicao = false;
    // The yield of the recipe being printed.
    double RendimentoReceita = 0;
    // Set while the product grid's NCM/NBS verification runs.
    bool VerificandoNCM = false;

    // ---- save rules of the fiscal documents (app/rules/dm_eventos_fiscais.cpp) ----
    // A numeric code an access key may not carry (0, repeated digits, runs).
    static bool CodigoChaveInaceitavel(int Codigo);
    // A random acceptable numeric code of at most 8 digits.
    static int SortearCodigoChave();

    // ---- cash-book commands, cash-book and staff-movement rules (app/movements/caixa_comandos.cpp) ----
    // Registers the commands of PopCaixa, PopRecPag and PopCon below under their menu items' names.
    static void RegistrarComandosCaixa();
    void ransfernciaentrecontas1Click(QObject *Sender);
    void Pagamentoparcial1Click(QObject *Sender);
    void Parcelamento1Click(QObject *Sender);
    void itpagatodasClick(QObject *Sender);
    void itestornatodasClick(QObject *Sender);
    void PagamentoParcial2Click(QObject *Sender);
    void Pagartodasascontaspendentesacima1Click(QObject *Sender);
    void Estornarpagamentodetodasascontasacima2Click(QObject *Sender);
    void ControledePagamentosFiado1Click(QObject *Sender);
    void ControledeCrditosdeConsumo1Click(QObject *Sender);
    void ControledePontosRecebidosTrocados1Click(QObject *Sender);
    void ReceberPagamentoFiado1Click(QObject *Sender);
    // Pays (Pagar) or reopens every entry listed in the dataset, all in one
    // unit of work; false when the user refused or nothing was selected.
    bool PagarTodasAsContas(vxdb::DataSet &Lista, bool Pagar);
    // The payment date of the cash-book row when its edit or insert began
    // (null when it had none).
    QDate PagamentoAnterior;

    // ---- rules of order pads, settings, loans and other tables (app/rules/dm_eventos_tabelas.cpp) ----
    // Boleto accounts: after insert the beneficiary takes the company's data
    // (REGISTRO) and every option its default; after edit an empty
    // CFG_CONTA_BANCOEMITE becomes 2. Bound to CFB by the constructor.
    void CFBAfterInsertEvent(vxdb::DataSet &DataSet);
    void CFBAfterEditEvent(vxdb::DataSet &DataSet);
    // The margin mode CFG_CALCULOLUCRO when the configuration row's edit or insert began.
    int CalculoLucroAnterior = 0;

    // ---- report hooks, labels and delivery commands (app/reports/dm_relatorios.cpp) ----
    // Binds the data case's after-report event and COR's calculated label (called by the constructor).
    void InstallRelatorios();
    // Registers the commands of the pending-deliveries grid under their menu items' names.
    static void RegistrarComandosEntregas();
    // The handler of the data case's after-report event: prints the document
    // the chosen report of the case stands for.
    void DataCaseAfterReport(const QString &FormID, int ReportIndex, const QString &ReportName);
    // Address labels of every row of the dataset, from its label text field.
    void EtiquetaEndereco(vxdb::DataSet &DataSet, const QString &Campo);
    // Quantidade labels of the current service order.
    void EtiquetaOS(int Quantidade);
    // The address label of a correspondence row (CETIQUETA).
    static QString EtiquetaCorrespondencia(const QString &Nome, const QString &Endereco, const QString &Numero,
                                           const QString &Complemento, const QString &Bairro,
                                           const QString &Cidade, const QString &UF, const QString &CEP);
    static void CORCalcFieldsEvent(vxdb::DataSet &DataSet);
    // Commands of the pending-deliveries grid "ENTPEN" (the row of QENT).
    void CancelarEntregacolocanovamenteparaentregar1Click(QObject *Sender);
    void CancelarEntregadaVendaSelecionada1Click(QObject *Sender);

    // Label rows of the product grid (reports 0, 1, 9, 10) and of a purchase (1, 2).
    void EtiquetasProdutos(int Indice);
    void EtiquetasCompra(int Indice, int Compra);
    void ImprimirReceitaRelatorio(int Indice);
    void ImprimirReciboCaixaRelatorio(int Indice);
    void ExtratoCaixaRelatorio();
    void ImprimirRomaneioRelatorio(int Indice, int Romaneio);
    void CancelarEntrega(bool VendaInteira);

    // ---- start-up, login and shutdown (app/startup) ----
    // The program's start-up on this module. Answers 0 when the program goes
    // on to its message loop, else the exit code it ends with (connection
    // refused or cancelled, an error before the login completed).
    int DataModuleCreate();
    // DataModuleCreate's answer when the login was cancelled or a stop was
    // requested: the program ends at once, with exit code 0 and no main window.
    static constexpr int InicioEncerrado = -1;
    // Frees the fiscal components, closes every dataset and the connection.
    void DataModuleDestroy();
    // The connection watchdog's tick (TmConexao).
    void TmConexaoTimer();
    // Logs a user in (Relogin: "Entrar com Outro Usuário"), then applies the
    // user's field permissions to the catalogue. True when a user logged in.
    bool LoginUsuario(bool Relogin);
    // The on-screen keyboard belongs to the point-of-sale program: both return at once here.
    void UpdateTeclado(bool Ativo);
    void UpdateTecladoForm();
    // The DataField names of the read-only field metrics of NTF and NTI, each followed by ";".
    QString CamposSomenteLeituraNTF;
    QString CamposSomenteLeituraNTI;
    // Factor of the material calculations; argument of the vehicle-item stock check.
    double FatorMaterial = 1.0;
    int EstoqueItemVeiculo = -1;
    // The card, DANFE and DANFSe logos written beside the executable; empty without a logo.
    QString LogoCartao;
    QString LogoDanfe;
    QString LogoDanfse;
    // Set by the data-file and order imports while they run.
    bool ImportandoPedidos = false;
    bool ImportandoArquivo = false;
    // Set by the tab payment while it posts.
    bool RecebendoFiado = false;

    // ---- start-up upkeep and configuration defaults (app/startup) ----
    // Re-counts the flagged stock when the configuration asks for it.
    void AcertarEstoque();
    // Fills every empty configuration column with its default and, on the
    // first run, makes the rows a new database needs (one unit of work).
    void SetDefaultConfig();
    // Hides the field metrics of features the edition lacks; the template kinds.
    void SetSistemaFields();
    // Applies the configured field defaults (CFG_DEFAULTVALUES) to a case.
    void SetDefaultDatacaseValues(const QString &FormID);
    // The value rounded up to five cents when the setting of its kind says so
    // (Linear: CFG_PDV_MULT5L, else CFG_PDV_MULT5; 0 = round).
    double RoundMetrics(bool Linear, double Valor);
    // Installs the two text handlers below on the BCD fields of every dataset
    // of the connection.
    void CorrigeFMTBCDField();
    // Forgets the money columns noted by CorrigeFMTBCDField (the module and its datasets are going).
    static void EsquecerCamposMoeda();
    // Forgets the catalogue's design values the logins keep (the module and
    // its field metrics are going).
    static void EsquecerDesenhoCampos();
    // Text of a BCD field: money (the field's flag, or a money column of a
    // case without a display format of its own) in the currency format with
    // cents, else its display format, else the general format (DisplayText
    // is not looked at).
    static void FormataFMTBCDFieldGet(const vxdb::Field &Sender, QString &Text, bool DisplayText);
    // A typed text keeps only its digits, "," and "-" ("R$ 1.234,56" is 1234,56).
    static void FormataFMTBCDFieldSet(vxdb::Field &Sender, const QString &Text);

    // ---- action menus ----
    // The menu of a case ("PopRecPag" for "CAIREC"); empty when the case has none.
    static QString MenuOfCase(const QString &formId);
    // The popup menu, built on first use from its description.
    QMenu *PopupMenu(const QString &name);
    // Shows the case's menu at the top-left corner of the button that raised the action.
    void DataCaseAfterAction(QObject *Sender, const QString &FormID);

    // A query on the module's connection kept prepared for a statement the
    // rules run on every post; handed back closed, for one use at a time.
    vxdb::Query &ConsultaPreparada(const QString &SQL);

  private:
    // The configuration row's integer or amount (the row is opened when closed).
    int ConfigInteger(const QString &Campo);
    double ConfigFloat(const QString &Campo);
    QString ConfigText(const QString &Campo);
    // The price table CON_TABELA of the customer, rounded; 0 when none.
    int TabelaDoCliente(int Cliente);
    // The calculated fields of the cash-register openings (PDVCalcFields).
    static void CalculaPDV(vxdb::DataSet &DataSet);

    // Binds the case event handlers to DataCase (app/rules/dm_eventos.cpp).
    void InstallCaseHandlers();
    // Binds the dataset rules of the registers and of the fiscal documents
    // (app/rules/dm_eventos_cadastros.cpp, dm_eventos_fiscais.cpp).
    void InstallRegrasCadastros();
    void InstallRegrasFiscais();
    // Binds the rules of the cash book and the staff movements
    // (app/movements/caixa_comandos.cpp) and of the remaining tables
    // (app/rules/dm_eventos_tabelas.cpp).
    void InstallRegrasCaixa();
    void InstallRegrasTabelas();
    // The invoice whose delete was allowed: its items are freed in the
    // delete's own unit of work, once the delete goes ahead.
    int m_notaALiberar = 0;

    bool m_textsLoaded = false;
    std::vector<TDMDataSetInfo> m_infos;
    std::map<QString, std::unique_ptr<QMenu>> m_menus;
    std::map<QString, std::unique_ptr<vxdb::Query>> m_consultas;
    friend class TDMDataSet;
    friend class TDMRegrasCampos;
    friend class TDMRegrasCadastros;
    friend class TDMRegrasFiscais;
    friend class TDMRegrasTabelas;
};

// The one main data module; null before the start-up creates it.
extern TDM *DM;
