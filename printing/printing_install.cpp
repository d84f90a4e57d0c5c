#include "printing_install.h"

#include "counter_install.h"
#include "dm_documentos.h"
#include "entrypoints.h"
#include "formauxreceita.h"
#include "forms_install.h"
#include "frmricheditor.h"
#include "impressaoini.h"
#include "imprimircompra.h"
#include "imprimirextrato.h"
#include "imprimirfatura.h"
#include "imprimirfiado.h"
#include "imprimirloca.h"
#include "imprimiros.h"
#include "imprimiroscusto.h"
#include "imprimirparcelamento.h"
#include "imprimirreceita.h"
#include "imprimirvenda.h"
#include "inicio.h"
#include "pagamentosos.h"
#include "perfiscupom.h"
#include "roteamento.h"
#include "vx_email.h"
#include "vx_etiqueta.h"
#include "vx_relcupom.h"

namespace {

// In: "Perfil" (the printer profile the caller has just loaded into the
// receipt settings; the test prints on those settings), "Preview".
void chamaCupomTest(QVariantMap &v)
{
    cupom_test(v.value(QStringLiteral("Preview")).toBool());
}

// In: "Carregar", "Salvar" (yes/no, default no), "Secao" (default "VXCUPOM").
// Out: "ModalResult" (1 confirmed, 2 cancelled), "Confirmado".
void chamaCupomEditConfigs(QVariantMap &v)
{
    const bool ok = cupom_editconfigs(v.value(QStringLiteral("Carregar")).toBool(),
                                      v.value(QStringLiteral("Salvar")).toBool(),
                                      v.value(QStringLiteral("Secao"), QStringLiteral("VXCUPOM")).toString());
    v[QStringLiteral("Confirmado")] = ok;
    v[QStringLiteral("ModalResult")] = ok ? 1 : 2;
}

// In: "Pergunta", "Forcar" (ask even when the routing would not), "Tipo"
// (the document kind, "DAN", "SAT", ...). Out: "Result", whether the
// document is printed; FormatoImpressao holds the format chosen.
void chamaConfirmaImpressao(QVariantMap &v)
{
    v[QStringLiteral("Result")] = ConfirmaImpressao(v.value(QStringLiteral("Pergunta")).toString(),
                                                    v.value(QStringLiteral("Forcar")).toBool(),
                                                    v.value(QStringLiteral("Tipo")).toString());
}

// In: "Perfil" (0 to 5), "Arquivo" (the settings file the caller read,
// always "impressao.ini" beside the program: the profile is read from there).
void chamaConfigurar(QVariantMap &v)
{
    Configurar(v.value(QStringLiteral("Perfil")).toInt());
}

// In: "Secao", "Chave", "Padrao" (default: the key's own). Out: "Valor".
void chamaLerImpressao(QVariantMap &v)
{
    const QString secao = v.value(QStringLiteral("Secao")).toString();
    const QString chave = v.value(QStringLiteral("Chave")).toString();
    v[QStringLiteral("Valor")] = v.contains(QStringLiteral("Padrao"))
                                     ? LerImpressao(secao, chave, v.value(QStringLiteral("Padrao")).toInt())
                                     : LerImpressao(secao, chave);
}

// The label sheets' table of models, as the start-up hands it over.
void nomesEtiquetas(TDM &)
{
    EtiquetaTabela = QStringLiteral("ETIQUETAS");
    EtiquetaGerador = QStringLiteral("GEN_ETIQUETAS_ID");
    EtiquetaCodigo = QStringLiteral("ETI_CODIGO");
    EtiquetaNome = QStringLiteral("ETI_NOME");
    EtiquetaPagWidth = QStringLiteral("ETI_PAGWIDTH");
    EtiquetaPagHeight = QStringLiteral("ETI_PAGHEIGHT");
    EtiquetaMargEsq = QStringLiteral("ETI_MARGESQ");
    EtiquetaMargDir = QStringLiteral("ETI_MARGDIR");
    EtiquetaMargSup = QStringLiteral("ETI_MARGSUP");
    EtiquetaMargInf = QStringLiteral("ETI_MARGINF");
    EtiquetaAltura = QStringLiteral("ETI_ALTURA");
    EtiquetaEspaco = QStringLiteral("ETI_ESPACO");
    EtiquetaColunas = QStringLiteral("ETI_COLUNAS");
}

using vximpressao::MoedaArgumento;

// The change voucher of a sale, an order or a rental: (customer, force
// question, credit) from the completions; the grids' menus pass (customer,
// credit) and always ask.
void registraVale(const char *nome, void (*imprime)(int, bool, rtl::Currency))
{
    entrypoints::RegisterPrint(QLatin1String(nome), [imprime](const QVariantList &a) {
        if (a.size() <= 2)
            imprime(a.value(0).toInt(), true, MoedaArgumento(a.value(1)));
        else
            imprime(a.value(0).toInt(), a.value(1).toBool(), MoedaArgumento(a.value(2)));
    });
}

// The credit invoice of an order or a rental: (customer, force question,
// amount) from the completions; the grids' menus pass (customer, the
// document's code) and always ask, with amount 0: the current debt alone.
void registraFiado(const char *nome, void (*imprime)(int, bool, rtl::Currency))
{
    entrypoints::RegisterPrint(QLatin1String(nome), [imprime](const QVariantList &a) {
        if (a.size() <= 2)
            imprime(a.value(0).toInt(), true, rtl::Currency());
        else
            imprime(a.value(0).toInt(), a.value(1).toBool(), MoedaArgumento(a.value(2)));
    });
}

} // namespace

rtl::Currency vximpressao::MoedaArgumento(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<rtl::Currency>())
        return v.value<rtl::Currency>();
    return rtl::Currency(v.toDouble());
}

void InstallPrinting()
{
    InstallCounterPrinting();
    InstallFormsPrinting();
    InstallDocumentos();
    InstallRichEditor();
    InstallEmail();
    static int passoEtiquetas = 0;
    if (!passoEtiquetas)
        passoEtiquetas = RegistrarPassoInicio(TPassoInicio::Etiquetas, nomesEtiquetas);
    // Layout, labels to skip, whether to ask for that number.
    entrypoints::RegisterPrint(QStringLiteral("etiqueta_imprimirstart"), [](const QVariantList &a) {
        etiqueta_imprimirstart(a.value(0).toString(), a.value(1).toInt(), a.value(2).toBool());
    });
    // The label's NAME=VALUE lines.
    entrypoints::RegisterPrint(QStringLiteral("etiqueta_imprimiraddval"), [](const QVariantList &a) {
        etiqueta_imprimiraddval(a.value(0).toStringList());
    });
    // Whether the first model is taken without asking.
    entrypoints::RegisterPrint(QStringLiteral("etiqueta_imprimirend"),
                               [](const QVariantList &a) { etiqueta_imprimirend(a.value(0).toBool()); });
    entrypoints::RegisterCall(QStringLiteral("cupom_test"), chamaCupomTest);
    entrypoints::RegisterCall(QStringLiteral("cupom_editconfigs"), chamaCupomEditConfigs);
    entrypoints::RegisterCall(QStringLiteral("Configurar"), chamaConfigurar);
    entrypoints::RegisterCall(QStringLiteral("ConfirmaImpressao"), chamaConfirmaImpressao);
    entrypoints::RegisterCall(QStringLiteral("LerImpressao"), chamaLerImpressao);
    // Sale code (0: the current sale), force question, with photos, kitchen, copies.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirVenda"), [](const QVariantList &a) {
        ImprimirVenda(a.value(0).toInt(), a.value(1).toBool(), a.value(2).toBool(), a.value(3).toBool(),
                      a.value(4).toInt());
    });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirVendaCupomProdutos"),
                               [](const QVariantList &) { ImprimirVendaCupomProdutos(); });
    // Product code (the products dataset is on it and MAT holds its recipe),
    // with cost, rounded quantities, yield.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirReceitaProduto"), [](const QVariantList &a) {
        ImprimirReceitaProduto(a.value(1).toBool(), a.value(2).toBool(), a.value(3).toDouble());
    });
    // In: "Produto" (the products dataset is on it and MAT holds its recipe). Out: "ModalResult".
    entrypoints::RegisterCall(QStringLiteral("TFrmAux_Receita"), [](QVariantMap &v) {
        TFrmAux_Receita f;
        v[QStringLiteral("ModalResult")] = f.ShowModal();
    });
    // Purchase code (0: the current purchase).
    entrypoints::RegisterPrint(QStringLiteral("ImprimirCompra"),
                               [](const QVariantList &a) { ImprimirCompra(a.value(0).toInt()); });
    // Service-order code (0: the current order) and, where the document
    // takes one, the force-question flag.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirOSChamado"), [](const QVariantList &a) {
        ImprimirOSChamado(a.value(0).toInt(), a.value(1).toBool());
    });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirOSVisita"), [](const QVariantList &a) {
        ImprimirOSVisita(a.value(0).toInt(), a.value(1).toBool());
    });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirOSOrcamento"),
                               [](const QVariantList &a) { ImprimirOSOrcamento(a.value(0).toInt()); });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirOSComprovante"),
                               [](const QVariantList &a) { ImprimirOSComprovante(a.value(0).toInt()); });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirOSFinal"), [](const QVariantList &a) {
        ImprimirOSFinal(a.value(0).toInt(), a.value(1).toBool());
    });
    // The credit invoice: (customer, sale code, force question, amount,
    // document label) from the sale's completion and the tab payment; the
    // sale grid's menu passes (customer, sale code, label) and always asks,
    // with amount 0: the current debt alone.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirVendaFiado"), [](const QVariantList &a) {
        if (a.size() <= 3)
            ImprimirVendaFiado(a.value(0).toInt(), a.value(1).toInt(), true, rtl::Currency(),
                               a.value(2).toString());
        else
            ImprimirVendaFiado(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toBool(),
                               MoedaArgumento(a.value(3)), a.value(4).toString());
    });
    registraVale("ImprimirVendaTicket", ImprimirVendaTicket);
    registraVale("ImprimirOSTicket", ImprimirOSTicket);
    registraVale("ImprimirLocaTicket", ImprimirLocaTicket);
    registraFiado("ImprimirOSFiado", ImprimirOSFiado);
    registraFiado("ImprimirLocaFiado", ImprimirLocaFiado);
    // The payment extract: (entry ID, document code, print without question).
    entrypoints::RegisterPrint(QStringLiteral("ImprimirExtratoPagto"), [](const QVariantList &a) {
        ImprimirExtratoPagto(a.value(0).toString(), a.value(1).toInt(), a.value(2).toBool());
    });
    // The extracts of a sale, an order and a rental: (code).
    entrypoints::RegisterPrint(QStringLiteral("ImprimirVendaPagto"),
                               [](const QVariantList &a) { ImprimirVendaPagto(a.value(0).toInt()); });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirOSPagto"),
                               [](const QVariantList &a) { ImprimirOSPagto(a.value(0).toInt()); });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirLocaPagto"),
                               [](const QVariantList &a) { ImprimirLocaPagto(a.value(0).toInt()); });
    // Service-order code (0: the current order).
    entrypoints::RegisterPrint(QStringLiteral("ImprimirOSCusto"),
                               [](const QVariantList &a) { ImprimirOSCusto(a.value(0).toInt()); });
    // Rental code (0: the current rental).
    entrypoints::RegisterPrint(QStringLiteral("ImprimirLoca"),
                               [](const QVariantList &a) { ImprimirLoca(a.value(0).toInt()); });
    // The invoice and the trade bills: (document code, kind: 1 sale, 2 order,
    // 3 rental; the bills also 4 fiscal note, 5 the open cash-book rows).
    entrypoints::RegisterPrint(QStringLiteral("ImprimirFatura"), [](const QVariantList &a) {
        ImprimirFatura(a.value(0).toInt(), a.value(1).toInt());
    });
    entrypoints::RegisterPrint(QStringLiteral("ImprimirDuplicata"), [](const QVariantList &a) {
        ImprimirDuplicata(a.value(0).toInt(), a.value(1).toInt());
    });
    // The instalment documents: (explicit, kind, entry ID, document code,
    // kind of document) from the completions; the grids' menus pass (entry
    // ID, document code, kind), always explicit, the kind of document read
    // from the ID's case.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirParcelamento"), [](const QVariantList &a) {
        if (a.size() <= 3) {
            const QString id = a.value(0).toString();
            const QString caso = id.left(3).toUpper();
            const int documento = caso == QLatin1String("OSE") ? 2 : caso == QLatin1String("LOC") ? 3 : 1;
            ImprimirParcelamento(true, a.value(2).toString(), id, a.value(1).toInt(), documento);
        } else {
            ImprimirParcelamento(a.value(0).toBool(), a.value(1).toString(), a.value(2).toString(),
                                 a.value(3).toInt(), a.value(4).toInt());
        }
    });
}
