#include "dm.h"

#include "entrypoints.h"
#include "vx_database.h"

#include <QMenu>
#include <QRegularExpression>
#include <QWidget>

TDM *DM = nullptr;

namespace {

struct TDMDataSetDef
{
    TDMDataSet TDM::*member;
    const char *name;
    const char *table;
    const char *key;
    const char *generator; // empty: the key comes with the row or from a trigger
    const char *source;    // empty: no data source
    const char *select;
    bool forcedRefresh;
};

// Every business table the module edits, in the module's order.
constexpr TDMDataSetDef kDataSets[] = {
    {&TDM::CAI, "CAI", "CAIXA", "CAI_CODIGO", "GEN_CAIXA_ID", "DCAI",
     "SELECT CAIXA.*, CON_NOME, CON_CPF, CON_CATEGORIA, CON_CLASSE, CFB_DESCRICAO FROM CAIXA LEFT JOIN "
     "CONTATOS ON (CONTATOS.CON_CODIGO = CAIXA.CON_CODIGO) LEFT JOIN CONFIGBOLETO ON "
     "(CONFIGBOLETO.CFB_CODIGO = CAIXA.CFB_CODIGO)",
     true},
    {&TDM::CON, "CON", "CONTATOS", "CON_CODIGO", "GEN_CONTATOS_ID", "DCON", "SELECT * FROM CONTATOS", true},
    {&TDM::CFG, "CFG", "CONFIGURA", "CFG_CODIGO", "GEN_CONFIGURA_ID", "DCFG", "SELECT * FROM CONFIGURA",
     true},
    {&TDM::FUN, "FUN", "FUNCIONARIOS", "FUN_CODIGO", "GEN_FUNCIONARIOS_ID", "DFUN",
     "SELECT * FROM FUNCIONARIOS", true},
    {&TDM::PRO, "PRO", "PRODUTOS", "PRO_CODIGO", "GEN_PRODUTOS_ID", "DPRO",
     "SELECT PRODUTOS.*, A.NFA_NOME AS IMPOSTO_INTERNO, B.NFA_NOME AS IMPOSTO_INTERESTADUAL, C.NFA_NOME AS "
     "IMPOSTO_NFCE FROM PRODUTOS LEFT JOIN NOTASALIQUOTAS A ON (A.NFA_CODIGO = PRODUTOS.NFA_CODIGO) LEFT "
     "JOIN NOTASALIQUOTAS B ON (B.NFA_CODIGO = PRODUTOS.NFA_CODIGO_INTER) LEFT JOIN NOTASALIQUOTAS C ON "
     "(C.NFA_CODIGO = PRODUTOS.NFA_CODIGO_NFCE)",
     true},
    {&TDM::REG, "REG", "REGISTRO", "REG_CODIGO", "GEN_REGISTRO_ID", "DREG", "SELECT * FROM REGISTRO", true},
    {&TDM::PDV, "PDV", "PDV", "PDV_CODIGO", "GEN_PDV_ID", "DPDV",
     "SELECT PDV.*, FUN_NOME FROM PDV INNER JOIN FUNCIONARIOS ON (FUNCIONARIOS.FUN_CODIGO = PDV.FUN_CODIGO)",
     true},
    {&TDM::CAR, "CAR", "CARTAO", "CAR_CODIGO", "GEN_CARTAO_ID", "DCAR", "SELECT * FROM CARTAO", true},
    {&TDM::COM, "COM", "COMANDAS", "COM_CODIGO", "GEN_COMANDAS_ID", "DCOM",
     "SELECT COMANDAS.*, CON_NOME, FUN_NOME, CON_CREDITOTIPO FROM COMANDAS NATURAL JOIN CONTATOS NATURAL "
     "JOIN FUNCIONARIOS",
     true},
    {&TDM::COC, "COC", "COMANDASCANCELADAS", "COC_UUID", "", "DCOC",
     "SELECT COMANDASCANCELADAS.*, FUN_NOME FROM COMANDASCANCELADAS INNER JOIN FUNCIONARIOS ON "
     "(FUNCIONARIOS.FUN_CODIGO = COMANDASCANCELADAS.FUN_CODIGO)",
     true},
    {&TDM::CIN, "CIN", "COMANDASITENS", "CIN_CODIGO", "GEN_COMANDASITENS_ID", "DCIN",
     "SELECT COMANDASITENS.*, PRO_NOME, PRO_TIPO, PRO_CALCULO, PRO_CODBARRAS, PRO_UNIDADE, PRO_SETOR FROM "
     "COMANDASITENS INNER JOIN PRODUTOS ON (PRODUTOS.PRO_CODIGO = COMANDASITENS.PRO_CODIGO)",
     true},
    {&TDM::COP, "COP", "COMPRAS", "COP_CODIGO", "GEN_COMPRAS_ID", "DCOP",
     "SELECT C.*, CON_NOME, FUN_NOME FROM COMPRAS C INNER JOIN CONTATOS O ON (C.CON_CODIGO = O.CON_CODIGO) "
     "INNER JOIN FUNCIONARIOS F ON (F.FUN_CODIGO = C.FUN_CODIGO)",
     true},
    {&TDM::DOC, "DOC", "DOCUMENTOS", "DOC_CODIGO", "GEN_DOCUMENTOS_ID", "DDOC", "SELECT * FROM DOCUMENTOS",
     true},
    {&TDM::DOE, "DOE", "DOCUMENTOSEMITIDOS", "DOE_CODIGO", "GEN_DOCUMENTOSEMITIDOS_ID", "DDOE",
     "SELECT * FROM DOCUMENTOSEMITIDOS", true},
    {&TDM::ENT, "ENT", "ENTREGAR", "VEI_CODIGO", "", "DENT",
     "SELECT ALL E.*, CON_NOME, PRO_NOME, FUN_NOME FROM ENTREGAR E INNER JOIN CONTATOS C ON (C.CON_CODIGO = "
     "E.CON_CODIGO) INNER JOIN PRODUTOS P ON (P.PRO_CODIGO = E.PRO_CODIGO) LEFT JOIN FUNCIONARIOS F ON "
     "(F.FUN_CODIGO = E.FUN_CODIGO)",
     true},
    {&TDM::ENG, "ENG", "ENTREGUE", "ENG_CODIGO", "GEN_ENTREGUE_ID", "DENG",
     "SELECT E.*, CON_NOME, PRO_NOME FROM ENTREGUE E INNER JOIN CONTATOS C ON (C.CON_CODIGO = E.CON_CODIGO) "
     "INNER JOIN PRODUTOS P ON (P.PRO_CODIGO = E.PRO_CODIGO)",
     true},
    {&TDM::EQU, "EQU", "EQUIPAMENTOS", "EQU_CODIGO", "GEN_EQUIPAMENTOS_ID", "DEQU",
     "SELECT E.*, CON_NOME FROM EQUIPAMENTOS E INNER JOIN CONTATOS C ON (C.CON_CODIGO = E.CON_CODIGO)", true},
    {&TDM::EST, "EST", "ESTOQUE", "EST_CODIGO", "GEN_ESTOQUE_ID", "DEST",
     "SELECT ESTOQUE.*, PRO_NOME, PRO_CODBARRAS, PRO_CATEGORIA, PRO_SETOR, PRO_FABRICANTE FROM ESTOQUE "
     "NATURAL JOIN PRODUTOS",
     true},
    {&TDM::FIA, "FIA", "FIADO", "FIA_CODIGO", "GEN_FIADO_ID", "DFIA", "SELECT * FROM FIADO", true},
    {&TDM::GAV, "GAV", "GAVETA", "GAV_CODIGO", "GEN_GAVETA_ID", "DGAV", "SELECT * FROM GAVETA", true},
    {&TDM::KIT, "KIT", "KITS", "KIT_CODIGO", "GEN_KITS_ID", "DKIT",
     "SELECT KITS.*, PRO_NOME, PRO_VALOR1 FROM KITS INNER JOIN PRODUTOS ON (PRODUTOS.PRO_CODIGO = "
     "KITS.PRO_CODIGO)",
     true},
    {&TDM::LIG, "LIG", "LIGA", "LIG_CODIGO", "GEN_LIGA_ID", "DLIG",
     "SELECT L.*, FUN_NOME FROM LIGA L INNER JOIN FUNCIONARIOS F ON (L.FUN_CODIGO = F.FUN_CODIGO)", true},
    {&TDM::MAT, "MAT", "MATERIAPRIMA", "MAT_CODIGO", "GEN_MATERIAPRIMA_ID", "DMAT",
     "SELECT MATERIAPRIMA.*, PRO_NOME, PRO_CUSTO, PRO_UNIDADE FROM MATERIAPRIMA INNER JOIN PRODUTOS ON "
     "(PRODUTOS.PRO_CODIGO = MATERIAPRIMA.MAT_PRODUTO)",
     true},
    {&TDM::NFA, "NFA", "NOTASALIQUOTAS", "NFA_CODIGO", "GEN_NOTASALIQUOTAS_ID", "DNFA",
     "SELECT * FROM NOTASALIQUOTAS", true},
    {&TDM::NTF, "NTF", "NOTASFISCAIS", "NTF_CODIGO", "GEN_NOTASFISCAIS_ID", "DNTF",
     "SELECT N.*, CON_NOME, CON_RAZAO, CON_CPF FROM NOTASFISCAIS N INNER JOIN CONTATOS C ON (C.CON_CODIGO = "
     "N.CON_CODIGO)",
     true},
    {&TDM::NTI, "NTI", "NOTASITENS", "NTI_CODIGO", "GEN_NOTASITENS_ID", "DNTI",
     "SELECT N.*, PRO_CODBARRAS, PRO_NOME, PRO_UNIDADE, PRO_TIPO, PRO_NCM, PRO_EXTIPI, PRO_NVE1, PRO_NVE2, "
     "PRO_NVE3, PRO_NVE4, PRO_NVE5, PRO_NVE6, PRO_NVE7, PRO_NVE8 FROM NOTASITENS N INNER JOIN PRODUTOS P ON "
     "(P.PRO_CODIGO = N.PRO_CODIGO)",
     true},
    {&TDM::ZNFN, "ZNFN", "NOTASNATUREZA", "NFN_CODIGO", "GEN_NOTASNATUREZA_ID", "ZDNFN",
     "SELECT * FROM NOTASNATUREZA", true},
    {&TDM::OSE, "OSE", "ORDEMSERV", "OSE_CODIGO", "GEN_ORDEMSERV_ID", "DOSE",
     "SELECT O.*, CON_NOME, CON_FONE1, FUN_NOME FROM ORDEMSERV O INNER JOIN CONTATOS C ON (C.CON_CODIGO = "
     "O.CON_CODIGO) INNER JOIN FUNCIONARIOS F ON (F.FUN_CODIGO = O.FUN_CODIGO)",
     true},
    {&TDM::OSI, "OSI", "ORDEMSERVITENS", "OSI_CODIGO", "GEN_ORDEMSERVITENS_ID", "DOSI",
     "SELECT O.*, PRO_NOME, PRO_CODBARRAS, PRO_GARANTIA, EQU_DESC, EQU_DADOS FROM ORDEMSERVITENS O INNER "
     "JOIN PRODUTOS P ON (P.PRO_CODIGO = O.PRO_CODIGO) LEFT JOIN EQUIPAMENTOS E ON (E.EQU_CODIGO = "
     "O.EQU_CODIGO)",
     true},
    {&TDM::OSS, "OSS", "ORDEMSERVSTATUS", "OSS_CODIGO", "GEN_ORDEMSERVSTATUS_ID", "DOSS",
     "SELECT ORDEMSERVSTATUS.*, FUN_NOME FROM ORDEMSERVSTATUS LEFT JOIN FUNCIONARIOS USING(FUN_CODIGO)",
     true},
    {&TDM::PRL, "PRL", "PRODUZCLIENTE", "PRL_CODIGO", "GEN_PRODUZCLIENTE_ID", "DPRL",
     "SELECT L.*, PRO_NOME, CON_NOME FROM PRODUZCLIENTE L INNER JOIN PRODUTOS P ON (P.PRO_CODIGO = "
     "L.PRO_CODIGO) INNER JOIN CONTATOS C ON (C.CON_CODIGO = L.CON_CODIGO)",
     true},
    {&TDM::PRD, "PRD", "PRODUZIR", "PRD_CODIGO", "GEN_PRODUZIR_ID", "DPRD",
     "SELECT D.*, PRO_NOME, CON_NOME FROM PRODUZIR D INNER JOIN PRODUTOS P ON (P.PRO_CODIGO = D.PRO_CODIGO) "
     "LEFT JOIN VENDAS V ON (V.VEN_CODIGO = D.VEN_CODIGO) LEFT JOIN CONTATOS C ON (C.CON_CODIGO = "
     "V.CON_CODIGO)",
     true},
    {&TDM::RMA, "RMA", "RMA", "RMA_CODIGO", "GEN_RMA_ID", "DRMA",
     "SELECT RMA.*, C.CON_NOME AS CLIENTE, F.CON_NOME AS FORNECEDOR, PRO_NOME FROM RMA INNER JOIN CONTATOS C "
     "ON (C.CON_CODIGO = RMA.CON_CODIGO_CLIENTE) INNER JOIN CONTATOS F ON (F.CON_CODIGO = "
     "RMA.CON_CODIGO_FORNECEDOR) INNER JOIN PRODUTOS P ON (P.PRO_CODIGO = RMA.PRO_CODIGO)",
     true},
    {&TDM::VEC, "VEC", "VENDACONSIGNADA", "VEC_CODIGO", "GEN_VENDACONSIGNADA_ID", "DVEC",
     "SELECT V.*, FUN_NOME, PRO_NOME FROM VENDACONSIGNADA V INNER JOIN PRODUTOS P ON (P.PRO_CODIGO = "
     "V.PRO_CODIGO) INNER JOIN FUNCIONARIOS F ON (F.FUN_CODIGO = V.FUN_CODIGO)",
     true},
    {&TDM::VEN, "VEN", "VENDAS", "VEN_CODIGO", "GEN_VENDAS_ID", "DVEN",
     "SELECT V.*, CON_NOME, FUN_NOME FROM VENDAS V INNER JOIN CONTATOS C ON (C.CON_CODIGO = V.CON_CODIGO) "
     "INNER JOIN FUNCIONARIOS F ON (F.FUN_CODIGO = V.FUN_CODIGO)",
     true},
    {&TDM::VEI, "VEI", "VENDASITENS", "VEI_CODIGO", "GEN_VENDASITENS_ID", "DVEI",
     "SELECT V.*, PRO_NOME, PRO_UNIDADE, PRO_CODBARRAS, PRO_TIPO, PRO_CALCULO, PRO_GARANTIA, FUN_NOME FROM "
     "VENDASITENS V INNER JOIN PRODUTOS P ON (P.PRO_CODIGO = V.PRO_CODIGO) INNER JOIN FUNCIONARIOS ON "
     "(FUNCIONARIOS.FUN_CODIGO = V.FUN_CODIGO)",
     true},
    {&TDM::RES, "RES", "RESERVAS", "RES_CODIGO", "GEN_RESERVAS_ID", "DRES",
     "SELECT R.*, FUN_NOME FROM RESERVAS R INNER JOIN FUNCIONARIOS F ON (F.FUN_CODIGO = R.FUN_CODIGO)", true},
    {&TDM::EMP, "EMP", "EMPRESTIMOS", "EMP_CODIGO", "GEN_EMPRESTIMOS_ID", "DEMP",
     "SELECT E.*, CON_NOME, FUN_NOME, PRO_NOME FROM EMPRESTIMOS E INNER JOIN CONTATOS C ON (C.CON_CODIGO = "
     "E.CON_CODIGO) INNER JOIN FUNCIONARIOS F ON (F.FUN_CODIGO = E.FUN_CODIGO) INNER JOIN PRODUTOS P ON "
     "(P.PRO_CODIGO = E.PRO_CODIGO)",
     true},
    {&TDM::CBL, "CBL", "COMANDASBLOQUEADAS", "CBL_UUID", "", "DCBL", "SELECT * FROM COMANDASBLOQUEADAS",
     true},
    {&TDM::ACT, "ACT", "ACTIONS", "ACT_CODIGO", "GEN_ACTIONS_ID", "", "SELECT * FROM ACTIONS", true},
    {&TDM::VCU, "VCU", "VENDASCUSTOS", "VCU_CODIGO", "GEN_VENDASCUSTOS_ID", "DVCU",
     "SELECT VENDASCUSTOS.*, CON_NOME FROM VENDASCUSTOS LEFT JOIN CONTATOS ON (CONTATOS.CON_CODIGO = "
     "VENDASCUSTOS.CON_CODIGO)",
     true},
    {&TDM::CST, "CST", "CONTATOSSTATUS", "CST_CODIGO", "GEN_CONTATOSSTATUS_ID", "DCST",
     "SELECT CONTATOSSTATUS.*, CON_NOME FROM CONTATOSSTATUS JOIN CONTATOS USING (CON_CODIGO)", true},
    {&TDM::VAL, "VAL", "VALES", "VAL_CODIGO", "GEN_VALES_ID", "DVAL",
     "SELECT VALES.*, FUN_NOME, PRO_NOME FROM VALES NATURAL JOIN FUNCIONARIOS NATURAL JOIN PRODUTOS", true},
    {&TDM::CAF, "CAF", "CAIXAFUN", "CAF_CODIGO", "GEN_CAIXAFUN_ID", "DCAF",
     "SELECT CAIXAFUN.*, FUN_NOME FROM CAIXAFUN NATURAL JOIN FUNCIONARIOS", true},
    {&TDM::CCR, "CCR", "CONTATOSCREDITO", "CCR_CODIGO", "GEN_CONTATOSCREDITO_ID", "DCCR",
     "SELECT * FROM CONTATOSCREDITO", true},
    {&TDM::PON, "PON", "PONTOS", "PON_CODIGO", "GEN_PONTOS_ID", "DPON",
     "SELECT PONTOS.*, PRO_NOME FROM PONTOS NATURAL JOIN PRODUTOS", true},
    {&TDM::COU, "COU", "CONSUMA", "COU_CODIGO", "GEN_CONSUMA_ID", "DCOU", "SELECT * FROM CONSUMA", false},
    {&TDM::ROM, "ROM", "ROMANEIO", "ROM_CODIGO", "GEN_ROMANEIO_ID", "DROM",
     "SELECT ROMANEIO.*, FUN_NOME FROM ROMANEIO JOIN FUNCIONARIOS USING (FUN_CODIGO)", true},
    {&TDM::COE, "COE", "COMPRASENTREGAS", "COE_CODIGO", "GEN_COMPRASENTREGAS_ID", "DCOE",
     "SELECT COMPRASENTREGAS.*, PRO_NOME FROM COMPRASENTREGAS JOIN PRODUTOS USING(PRO_CODIGO)", true},
    {&TDM::CRT, "CRT", "CONTRATOS", "CRT_CODIGO", "GEN_CONTRATOS_ID", "DCRT",
     "SELECT CONTRATOS.*, CON_NOME FROM CONTRATOS JOIN CONTATOS USING (CON_CODIGO)", true},
    {&TDM::LOP, "LOP", "LOCAPRECO", "LOP_CODIGO", "GEN_LOCAPRECO_ID", "DLOP", "SELECT * FROM LOCAPRECO",
     true},
    {&TDM::LOC, "LOC", "LOCACAO", "LOC_CODIGO", "GEN_LOCACAO_ID", "DLOC",
     "SELECT LOCACAO.*, CON_NOME, FUN_NOME, COALESCE(LOP_DIAS||' DIA(S)','N/D') AS TABELA, LOP_NOME FROM "
     "LOCACAO JOIN CONTATOS USING(CON_CODIGO) JOIN FUNCIONARIOS USING(FUN_CODIGO) LEFT JOIN LOCAPRECO "
     "USING(LOP_CODIGO)",
     true},
    {&TDM::LOI, "LOI", "LOCACAOITENS", "LOI_CODIGO", "GEN_LOCACAOITENS_ID", "DLOI",
     "SELECT LOCACAOITENS.*, PRO_CODBARRAS, PRO_NOME, COALESCE(LOP_DIAS||' DIA(S)','N/D') AS TABELA, "
     "LOP_NOME FROM LOCACAOITENS JOIN PRODUTOS USING(PRO_CODIGO) LEFT JOIN LOCAPRECO USING(LOP_CODIGO)",
     true},
    {&TDM::COR, "COR", "CORRESPONDENCIA", "COR_CODIGO", "GEN_CORRESPONDENCIA_ID", "DCOR",
     "SELECT CORRESPONDENCIA.*, CON_NOME FROM CORRESPONDENCIA JOIN CONTATOS USING (CON_CODIGO)", false},
    {&TDM::REL, "REL", "RESERVASLOC", "REL_CODIGO", "GEN_RESERVASLOC_ID", "DREL",
     "SELECT RESERVASLOC.*, CON_NOME, PRO_NOME, LOP_NOME FROM RESERVASLOC JOIN CONTATOS USING (CON_CODIGO) "
     "JOIN PRODUTOS USING (PRO_CODIGO) LEFT JOIN LOCAPRECO USING (LOP_CODIGO)",
     false},
    {&TDM::SIN, "SIN", "SINISTROS", "SIN_CODIGO", "GEN_SINISTROS_ID", "DSIN",
     "SELECT SINISTROS.*, CON_NOME, PRO_NOME FROM SINISTROS JOIN CONTATOS USING (CON_CODIGO) JOIN PRODUTOS "
     "USING (PRO_CODIGO)",
     false},
    {&TDM::COL, "COL", "COMANDASLOG", "COL_CODIGO", "GEN_COMANDASLOG_ID", "DCOL", "SELECT * FROM COMANDASLOG",
     false},
    {&TDM::VER, "VER", "VENDARESERVA", "VER_CODIGO", "GEN_VENDARESERVA_ID", "DVER",
     "SELECT VENDARESERVA.*, CON_NOME, PRO_NOME, PRO_ESTOQUE FROM VENDARESERVA JOIN CONTATOS USING "
     "(CON_CODIGO) JOIN PRODUTOS USING (PRO_CODIGO)",
     false},
    {&TDM::TAE, "TAE", "TAXAENTREGA", "TAE_CODIGO", "GEN_TAXAENTREGA_ID", "DTAE",
     "SELECT * FROM TAXAENTREGA ORDER BY TAE_VALOR", false},
    {&TDM::AGP, "AGP", "AGENDACORV", "AGP_CODIGO", "GEN_AGENDACORV_ID", "DAGP",
     "SELECT AGENDACORV.*, CON_NOME, FUN_NOME FROM AGENDACORV LEFT JOIN CONTATOS ON (AGENDACORV.CON_CODIGO = "
     "CONTATOS.CON_CODIGO) INNER JOIN FUNCIONARIOS ON (AGENDACORV.FUN_CODIGO = FUNCIONARIOS.FUN_CODIGO)",
     false},
    {&TDM::IMPOLD, "IMPOLD", "IMPRESSAO", "IMP_CODIGO", "GEN_IMPRESSAO_ID", "DIMPOLD",
     "SELECT * FROM IMPRESSAO", false},
    {&TDM::VIM, "VIM", "VENDASIMAGENS", "VIM_CODIGO", "GEN_VENDASIMAGENS_ID", "DVIM",
     "SELECT * FROM VENDASIMAGENS", false},
    {&TDM::NIN, "NIN", "NOTASINUTILIZA", "NIN_CODIGO", "GEN_NOTASINUTILIZA_ID", "DNIN",
     "SELECT * FROM NOTASINUTILIZA", false},
    {&TDM::COI, "COI", "COMPRASITENS", "COI_CODIGO", "GEN_COMPRASITENS_ID", "DCOI",
     "SELECT C.*, PRO_NOME, PRO_CODBARRAS, PRO_CODFORNECEDOR FROM COMPRASITENS C INNER JOIN PRODUTOS P ON "
     "(P.PRO_CODIGO = C.PRO_CODIGO)",
     true},
    {&TDM::NFS, "NFS", "NOTASERV", "NFS_CODIGO", "GEN_NOTASERVICO_ID", "DNFS",
     "SELECT NOTASERV.*, CON_NOME, NST_SERVICO_DESCRICAO FROM NOTASERV JOIN CONTATOS USING (CON_CODIGO) JOIN "
     "NOTASERVTABS USING (NST_CODIGO)",
     true},
    {&TDM::NSI, "NSI", "NOTASERVITENS", "NSI_CODIGO", "GEN_NOTASERVITENS_ID", "DNSI",
     "SELECT NOTASERVITENS.*, NST_SERVICO_DESCRICAO FROM NOTASERVITENS JOIN NOTASERVTABS USING (NST_CODIGO)",
     true},
    {&TDM::NST, "NST", "NOTASERVTABS", "NST_CODIGO", "GEN_NOTASERVTABS_ID", "DNST",
     "SELECT * FROM NOTASERVTABS", true},
    {&TDM::NSP, "NSP", "NOTASERVPAG", "NSP_CODIGO", "GEN_NOTASERVPAG_ID", "DNSP", "SELECT * FROM NOTASERVPAG",
     true},
    {&TDM::NSD, "NSD", "NOTASERVDEDUZ", "NSD_CODIGO", "GEN_NOTASERVDEDUZ_ID", "DNSD",
     "SELECT * FROM NOTASERVDEDUZ", true},
    {&TDM::NFP, "NFP", "NOTASPAG", "NFP_CODIGO", "GEN_NOTASPAG_ID", "DNFP", "SELECT * FROM NOTASPAG", false},
    {&TDM::NTC, "NTC", "NOTASCARTAS", "NTC_CODIGO", "GEN_NOTASCARTAS_ID", "DNTC", "SELECT * FROM NOTASCARTAS",
     false},
    {&TDM::CFB, "CFB", "CONFIGBOLETO", "CFB_CODIGO", "GEN_CONFIGBOLETO_ID", "DCFB",
     "SELECT * FROM CONFIGBOLETO", false},
    {&TDM::SAT, "SAT", "SAT", "SAT_CODIGO", "GEN_SAT_ID", "DSAT",
     "SELECT SAT.*, CON_NOME FROM SAT JOIN CONTATOS USING(CON_CODIGO)", true},
    {&TDM::SAP, "SAP", "SATPRODUTOS", "SAP_CODIGO", "GEN_SATPRODUTOS_ID", "DSAP",
     "SELECT SATPRODUTOS.*, PRO_NOME, NFA_NOME, PRO_NCM, PRO_EXTIPI FROM SATPRODUTOS JOIN PRODUTOS USING "
     "(PRO_CODIGO) INNER JOIN NOTASALIQUOTAS ON (SATPRODUTOS.NFA_CODIGO = NOTASALIQUOTAS.NFA_CODIGO)",
     true},
    {&TDM::SAG, "SAG", "SATPAGAMENTO", "SAG_CODIGO", "GEN_SATPAGAMENTO_ID", "DSAG",
     "SELECT * FROM SATPAGAMENTO", true},
    {&TDM::SAR, "SAR", "SATRETORNO", "SAR_CODIGO", "GEN_SATRETORNO_ID", "DSAR", "SELECT * FROM SATRETORNO",
     true},
    {&TDM::NRE, "NRE", "NOTASREF", "NRE_CODIGO", "GEN_NOTASREF_ID", "DNRE", "SELECT * FROM NOTASREF", false},
    {&TDM::NMD, "NMD", "NOTASMANIFDEST", "NMD_CODIGO", "GEN_NOTASMANIFDEST_ID", "DNMD",
     "SELECT * FROM NOTASMANIFDEST", false},
    {&TDM::CCI, "CCI", "COMANDASCANCELADASITENS", "CCI_UUID", "", "DCCI",
     "SELECT PRO_NOME, COMANDASCANCELADASITENS.* FROM COMANDASCANCELADASITENS JOIN PRODUTOS USING "
     "(PRO_CODIGO)",
     true},
    {&TDM::OSU, "OSU", "ORDEMSERVCUSTOS", "OSU_CODIGO", "GEN_ORDEMSERVCUSTOS_ID", "DOSU",
     "SELECT ORDEMSERVCUSTOS.*, CON_NOME FROM ORDEMSERVCUSTOS LEFT JOIN CONTATOS ON (CONTATOS.CON_CODIGO = "
     "ORDEMSERVCUSTOS.CON_CODIGO)",
     false},
    {&TDM::NTL, "NTL", "NOTASLOG", "NTL_CODIGO", "GEN_NOTASLOG_ID", "DNTL", "SELECT * FROM NOTASLOG", false},
    {&TDM::FUH, "FUH", "FUNCIONARIOSHORA", "FUH_CODIGO", "GEN_FUNCIONARIOSHORA_ID", "DFUH",
     "SELECT * FROM FUNCIONARIOSHORA", false},
    {&TDM::NIR, "NIR", "NOTASITENSRAST", "NIR_UUID", "", "DNIR", "SELECT * FROM NOTASITENSRAST", false},
    {&TDM::NFO, "NFO", "NOTASFORMAS", "NFO_CODIGO", "GEN_NOTASFORMAS_ID", "DNFO", "SELECT * FROM NOTASFORMAS",
     false},
    {&TDM::PRC, "PRC", "PRODUTOSCOD", "PRC_UUID", "", "DPRC", "SELECT * FROM PRODUTOSCOD", true},
    {&TDM::MDC, "MDC", "MDFE_INFDOC_TRANSP_CARGA", "MDC_UUID", "", "DMDC",
     "SELECT * FROM MDFE_INFDOC_TRANSP_CARGA", true},
    {&TDM::MDF, "MDF", "MDFE", "MDF_UUID", "", "DMDF",
     "SELECT MDFE.*, MDV_INT_IDENTIFICA FROM MDFE JOIN MDFE_VEICULOS USING (MDV_UUID)", true},
    {&TDM::MDI, "MDI", "MDFE_INFDOC", "MDI_UUID", "", "DMDI", "SELECT * FROM MDFE_INFDOC", true},
    {&TDM::MDP, "MDP", "MDFE_INFDOC_TRANSP_PERI", "MDP_UUID", "", "DMDP",
     "SELECT * FROM MDFE_INFDOC_TRANSP_PERI", true},
    {&TDM::MDR, "MDR", "MDFE_REBOQUE", "MDR_UUID", "", "DMDR",
     "SELECT MDFE_REBOQUE.*, MDV_INT_IDENTIFICA FROM MDFE_REBOQUE JOIN MDFE_VEICULOS USING (MDV_UUID)", true},
    {&TDM::MDS, "MDS", "MDFE_SEG", "MDS_UUID", "", "DMDS", "SELECT * FROM MDFE_SEG", true},
    {&TDM::MDT, "MDT", "MDFE_INFDOC_TRANSP", "MDT_UUID", "", "DMDT", "SELECT * FROM MDFE_INFDOC_TRANSP",
     true},
    {&TDM::MDV, "MDV", "MDFE_VEICULOS", "MDV_UUID", "", "DMDV", "SELECT * FROM MDFE_VEICULOS", true},
    {&TDM::MDL, "MDL", "MDFE_LOG", "MDL_UUID", "", "DMDL", "SELECT * FROM MDFE_LOG", false},
    {&TDM::XML, "XML", "XMLS", "XML_UUID", "", "DXML", "SELECT * FROM XMLS", false},
    {&TDM::NTIN, "NTIN", "NOTASTRANSPINTERES", "NTIN_CODIGO", "GEN_NOTASTRANSPINTERES_ID", "DNTIN",
     "SELECT * FROM NOTASTRANSPINTERES", false},
    {&TDM::IBP, "IBP", "IBPT", "IBP_UUID", "", "DIBP", "SELECT * FROM IBPT", false},
    {&TDM::NCO, "NCO", "NOTASCOMBORIG", "NCO_UUID", "", "DNCO", "SELECT * FROM NOTASCOMBORIG", false},
};

enum class TDMCalcKind { Money, Float, Text, Integer };

struct TDMCalcDef
{
    const char *dataSet;
    const char *field;
    TDMCalcKind kind;
};

// Calculated fields; the rules of each table compute them in its calc-fields event.
constexpr TDMCalcDef kCalcFields[] = {
    {"CAI", "CSALDO", TDMCalcKind::Money},       {"CAI", "DIASATRASO", TDMCalcKind::Float},
    {"CON", "CENDERECO", TDMCalcKind::Text},     {"CON", "CENDNUMERO", TDMCalcKind::Text},
    {"CON", "CENDETIQ", TDMCalcKind::Text},      {"CON", "CENDNOTA", TDMCalcKind::Text},
    {"PRO", "CCUSTOREP", TDMCalcKind::Money},    {"PRO", "CESTREP", TDMCalcKind::Float},
    {"PRO", "CMARKUP", TDMCalcKind::Money},      {"PRO", "CTOTCUSTO", TDMCalcKind::Money},
    {"PRO", "CTOTVALOR1", TDMCalcKind::Money},   {"PDV", "CCHEQUE", TDMCalcKind::Money},
    {"PDV", "CTICKET", TDMCalcKind::Money},      {"PDV", "CTOTALVENDAS", TDMCalcKind::Money},
    {"COM", "CMINUTOS", TDMCalcKind::Integer},   {"CIN", "CUNITARIO", TDMCalcKind::Money},
    {"CIN", "CTOTAL", TDMCalcKind::Money},       {"CIN", "CUNITARIOSUB", TDMCalcKind::Money},
    {"CIN", "CPNPRODUTO", TDMCalcKind::Text},    {"CIN", "CPNQTDE", TDMCalcKind::Text},
    {"CIN", "CPNVALOR", TDMCalcKind::Text},      {"CIN", "CPNTOTAL", TDMCalcKind::Text},
    {"COP", "CTOTAL", TDMCalcKind::Money},       {"MAT", "CUSTOTOTAL", TDMCalcKind::Float},
    {"MAT", "CUSTOUNIT", TDMCalcKind::Float},    {"MAT", "CQTDE", TDMCalcKind::Float},
    {"MAT", "CQTDEEXT", TDMCalcKind::Text},      {"MAT", "CQTDEEXT2", TDMCalcKind::Text},
    {"OSI", "CTOTAL", TDMCalcKind::Money},       {"OSI", "CUNITARIO", TDMCalcKind::Money},
    {"OSI", "CUNITARIOD", TDMCalcKind::Money},   {"OSI", "CPRODUTO", TDMCalcKind::Text},
    {"VEN", "CRECEBIDO", TDMCalcKind::Money},    {"VEI", "CUNITARIO", TDMCalcKind::Money},
    {"VEI", "CUNITARIOSUB", TDMCalcKind::Money}, {"VEI", "CTOTALITEM", TDMCalcKind::Money},
    {"VEI", "CUNIDADECALC", TDMCalcKind::Text},  {"VEI", "CVALUNIDCALC", TDMCalcKind::Money},
    {"VEI", "CDESUNIDCALC", TDMCalcKind::Money}, {"VAL", "CTOTAL", TDMCalcKind::Money},
    {"CRT", "CATRASO", TDMCalcKind::Money},      {"CRT", "CTOTAL", TDMCalcKind::Money},
    {"LOC", "CTOTAL", TDMCalcKind::Money},       {"LOI", "CTOTALITEM", TDMCalcKind::Money},
    {"LOI", "CPRODUTO", TDMCalcKind::Text},      {"COR", "CETIQUETA", TDMCalcKind::Text},
    {"REL", "CTOTAL", TDMCalcKind::Money},       {"SIN", "CTOTAL", TDMCalcKind::Money},
    {"AGP", "CQUEMAGENDOU", TDMCalcKind::Text},  {"IMPOLD", "CIMPRESSAO", TDMCalcKind::Text},
    {"COI", "CUNITARIO", TDMCalcKind::Money},    {"COI", "CQTDETEXT", TDMCalcKind::Text},
    {"COI", "CTOTALITEM", TDMCalcKind::Money},   {"COI", "CCODIGOCOMPRA", TDMCalcKind::Text},
};

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// The name or alias under which the select shows the edited table.
QString tableQualifier(const QString &select, const QString &table)
{
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+(\\w+)(?:\\s+(?!(?:NATURAL|INNER|LEFT|"
                                                        "RIGHT|FULL|JOIN|WHERE|ORDER|GROUP)\\b)(\\w+))?"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = from.match(select);
    if (!m.hasMatch())
        return table;
    return m.captured(2).isEmpty() ? m.captured(1) : m.captured(2);
}

// The select reading one row by its key; an ORDER BY has nothing to order there.
QString refreshText(const QString &select, const QString &table, const QString &key)
{
    QString body = select;
    static const QRegularExpression order(QStringLiteral("\\s+ORDER\\s+BY\\s.*$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    body.remove(order);
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString condition =
        tableQualifier(select, table) + QLatin1Char('.') + key + QStringLiteral(" = :") + key;
    return body + (where.match(body).hasMatch() ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) +
           condition;
}

// A column name as it goes into a statement.
QString columnName(const QString &name)
{
    if (vxdb::isPlainIdentifier(name))
        return name;
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

// ---- TDMDataSet ---------------------------------------------------------------

void TDMDataSet::ensureTexts()
{
    if (m_owner && !m_owner->m_textsLoaded)
        m_owner->LoadWriteTexts();
}

std::vector<vxdb::FieldDef> TDMDataSet::openSource()
{
    ensureTexts();
    return SqlDataSet::openSource();
}

void TDMDataSet::prepareWrite(bool inserting)
{
    ensureTexts();
    SqlDataSet::prepareWrite(inserting);
}

void TDMDataSet::writeRecord(bool inserting, vxdb::Record &values, const vxdb::Record &oldValues)
{
    ensureTexts();
    try {
        SqlDataSet::writeRecord(inserting, values, oldValues);
    } catch (const std::exception &e) {
        if (OnPostError)
            OnPostError(*this, e);
        throw;
    }
}

void TDMDataSet::deleteRecord(const vxdb::Record &values)
{
    ensureTexts();
    SqlDataSet::deleteRecord(values);
}

void TDMDataSet::Refresh()
{
    ensureTexts();
    SqlDataSet::Refresh();
}

// ---- TDM ------------------------------------------------------------------------

TDM::TDM()
{
    DBTrans.setDefaultDatabase(&BaseDados);
    DBTrans.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                     << QStringLiteral("wait");
    BaseDados.setDefaultTransaction(&DBTrans);

    Temas.setThemeColors(tcOfficeBlue);
    Temas.setGradientType(gtRadialTL);
    Temas.setGradientRotation(0);
    Temas.setGradientShift(0);
    Temas.setBorderWidth(1);
    Temas.setRoundedButtons(false);
    Temas.setUseContrastFont(false);
    DataCase.Theme = &Temas;
    DataCase.OnAfterAction = [this](QObject *sender, const QString &formId) {
        DataCaseAfterAction(sender, formId);
    };

    TmConexao.setInterval(2000);
    TmConexao.stop();

    m_infos.reserve(std::size(kDataSets));
    for (const TDMDataSetDef &d : kDataSets) {
        TDMDataSet &ds = this->*d.member;
        ds.setName(text(d.name));
        ds.setDatabase(&BaseDados);
        ds.setTransaction(&DBTrans);
        ds.setSelectSQL(text(d.select));
        ds.setForcedRefresh(d.forcedRefresh);
        ds.m_owner = this;
        ds.m_table = text(d.table);
        ds.m_key = text(d.key);
        ds.m_keyFromTrigger = ds.m_key.endsWith(QLatin1String("_UUID"));
        if (*d.generator)
            ds.setGenerator(text(d.generator), ds.m_key);
        m_infos.push_back({&ds, ds.Name(), ds.m_table, ds.m_key, text(d.generator), text(d.source)});
    }
    for (const TDMCalcDef &c : kCalcFields) {
        TDMDataSet *ds = DataSetByName(text(c.dataSet));
        Q_ASSERT(ds);
        switch (c.kind) {
        case TDMCalcKind::Money:
            ds->AddCalcField(text(c.field), vxdb::FieldType::BCD, 18, 4).setCurrency(true);
            break;
        case TDMCalcKind::Float:
            ds->AddCalcField(text(c.field), vxdb::FieldType::Float);
            break;
        case TDMCalcKind::Text:
            ds->AddCalcField(text(c.field), vxdb::FieldType::String, 255);
            break;
        case TDMCalcKind::Integer:
            ds->AddCalcField(text(c.field), vxdb::FieldType::Integer);
            break;
        }
    }
    DM = this;
}

TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
    TVXDBManager *m = VXDBManager();
    if (m->Database == &BaseDados)
        m->Database = nullptr;
    if (m->Transaction == &DBTrans)
        m->Transaction = nullptr;
    TmConexao.stop();
    m_menus.clear();
    BaseDados.Close();
}

TDMDataSet *TDM::DataSetByName(const QString &name) const
{
    for (const TDMDataSetInfo &i : m_infos)
        if (i.Name.compare(name, Qt::CaseInsensitive) == 0)
            return i.DataSet;
    return nullptr;
}

vxdb::DataSet *TDM::DataSource(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const TDMDataSetInfo &i : m_infos)
        if (i.DataSource.compare(name, Qt::CaseInsensitive) == 0)
            return i.DataSet;
    return nullptr;
}

void TDM::AttachManager()
{
    TVXDBManager *m = VXDBManager();
    m->Database = &BaseDados;
    m->Transaction = &DBTrans;
}

void TDM::LoadWriteTexts()
{
    // Set first: the reading below must not come back here.
    m_textsLoaded = true;
    std::map<QString, QStringList> columns; // table -> stored columns in order
    {
        vxdb::Query q(&BaseDados, &DBTrans);
        q.setSQL(
            QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) AS TABELA, TRIM(RF.RDB$FIELD_NAME) AS CAMPO "
                           "FROM RDB$RELATION_FIELDS RF "
                           "JOIN RDB$FIELDS F ON (F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE) "
                           "JOIN RDB$RELATIONS R ON (R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME) "
                           "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                           "AND F.RDB$COMPUTED_BLR IS NULL "
                           "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION"));
        try {
            q.Open();
        } catch (...) {
            m_textsLoaded = false;
            throw;
        }
        for (; !q.Eof(); q.Next())
            columns[q.Fields(0).AsString()] << q.Fields(1).AsString();
    }
    for (const TDMDataSetInfo &i : m_infos) {
        TDMDataSet &ds = *i.DataSet;
        const QStringList cols = columns.count(i.TableName) ? columns.at(i.TableName) : QStringList();
        if (cols.isEmpty()) {
            // A table the database lacks: the dataset cannot open, so it writes nothing.
            ds.setInsertSQL({});
            ds.setModifySQL({});
            ds.setDeleteSQL({});
            ds.setRefreshSQL({});
            continue;
        }
        QStringList names, values, sets;
        for (const QString &c : cols) {
            const QString n = columnName(c);
            names << n;
            values << QLatin1Char(':') + c;
            sets << n + QStringLiteral(" = :") + c;
        }
        const QString key = columnName(i.KeyField);
        QString insert = QStringLiteral("INSERT INTO ") + i.TableName + QStringLiteral(" (") +
                         names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                         values.join(QStringLiteral(", ")) + QLatin1Char(')');
        // A key a trigger draws comes back with the insert, so the row can be read again.
        if (ds.KeyFromTrigger())
            insert += QStringLiteral(" RETURNING ") + key;
        ds.setInsertSQL(insert);
        ds.setModifySQL(QStringLiteral("UPDATE ") + i.TableName + QStringLiteral(" SET ") +
                        sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + key +
                        QStringLiteral(" = :OLD_") + i.KeyField);
        ds.setDeleteSQL(QStringLiteral("DELETE FROM ") + i.TableName + QStringLiteral(" WHERE ") + key +
                        QStringLiteral(" = :OLD_") + i.KeyField);
        ds.setRefreshSQL(refreshText(ds.SelectSQL(), i.TableName, key));
    }
}
