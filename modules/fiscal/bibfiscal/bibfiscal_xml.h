#pragma once
// The archive of every fiscal XML (table XMLS, the data module's dataset XML):
// one row per operation and attempt on a document. A reader always takes the
// best row of an operation and document id: the one with a protocol first,
// then the newest by the server's date and time. Rows are only appended, and
// re-dated by a move to the front.
//
// XML_DADOS keeps the document's UTF-8 bytes exactly as they came: a signed
// document still verifies when read back, and a supplier's note holding a
// character outside Windows-1252 is not altered.
#include <QDateTime>
#include <QString>
#include <QStringList>

class TRADuNFe;
class TRADuSAT;
namespace mdfe {
class TRADuMDFe;
}

// The archive's operations by their code, the code every reader and writer
// of the archive takes.
enum TOperacaoXML : int {
    opxGerar = 0,
    opxCancelar = 1,
    opxEncerrar = 2,
    opxInutilizar = 3,
    opxCartaCorrecao = 4,
    opxEPEC = 5,
    opxManifesto = 6,
    opxCancelarSubstituicao = 7,
    opxAtorInteressado = 8,
};

// "GERAR", "CANCELAR", "ENCERRAR", "INUTILIZAR", "CARTA DE CORREÇÃO", "EPEC",
// "MANIFESTO DE DESTINATÁRIO", "CANCELAR POR SUBSTITUIÇÃO",
// "AUTOR INTERESSADO - TRANSPORTADOR" for 0 to 8; empty for any other code.
QString XML_NomeOperacao(int codigo);

// Reopens the archive dataset as "SELECT * FROM XMLS " + condition. The
// condition is SQL: callers build it from their own constants only.
void XML_Abrir(const QString &condicao);

// The best row's XML of the operation and id, else the fallback; kept as
// the last XML found. The name and id reach the statement as values.
QString XML_Buscar(int codigo, const QString &id, const QString &padrao);
// By code: 4 the letter's id and NTC_XML, 3 the voiding's id and NIN_XML,
// any other the note's id and NTF_XML (current rows of the data module).
QString XML_BuscarNFe(int codigo);
// The MDF-e's id, fallback MDF_ENVIO_XML.
QString XML_BuscarMDFe(int codigo);
// The SAT sale's best row of the operation (1: its cancellation), else
// SAT_INTER_XMLCANC for 1 and SAT_INTER_XML otherwise.
QString XML_BuscarSAT(int codigo);
// The text the last search gave.
QString XML_UltimoEncontrado();

// Appends one row with the server's date and time, every text cut to its
// column. A blank protocol is stored as NULL; a non-blank one replaces the
// description by "TRANSMITIDO COM SUCESSO".
void XML_Gravar(int codigo, const QString &tipo, const QString &descricao, const QString &xml,
                const QString &protocolo, const QString &chave, const QString &detalhes, const QString &id);

// A document received from the distribution of documents of interest:
// operation "BAIXAR", status "RECEBIDA" (with or without protocol), dated by
// the workstation's clock, every text cut to its column. It joins the
// caller's unit of work when there is one.
void XML_GravarRecebido(const QString &tipo, const QString &id, const QString &detalhes, const QString &xml,
                        const QString &protocolo, const QDateTime &momento);

// Writers of one row from the loaded document of the component; a non-blank
// XML argument is stored instead (for a note it is first loaded into the
// component, so protocol and key come from it).
void XML_GravarNFe(int codigo, const QString &descricao, TRADuNFe &nfe, const QString &xml = QString());
void XML_GravarEvento(int codigo, const QString &descricao, TRADuNFe &nfe, const QString &xml = QString());
void XML_GravarInutilizacao(int codigo, const QString &descricao, TRADuNFe &nfe,
                            const QString &xml = QString());
void XML_GravarManifesto(int codigo, const QString &descricao, TRADuNFe &nfe, const QString &xml = QString());
// The manifest's row: the XML argument (loaded into the component's list
// first), else the first manifest's XML, else its signed XML; protocol and
// key of that manifest.
void XML_GravarMDFe(int codigo, const QString &descricao, mdfe::TRADuMDFe &mdf,
                    const QString &xml = QString());
void XML_GravarEventoMDFe(int codigo, const QString &descricao, const QString &protocolo, const QString &xml);
// A SAT sale (any code) or its cancellation (1), kind "SAT CF-e", taken from
// the component's CFe or CFeCanc. The device's CF-e has no protocol: the row
// carries "NÃO EXISTE", so it always reads as transmitted.
void XML_GravarSAT(int codigo, const QString &descricao, TRADuSAT &sat, const QString &xml = QString());

// "NFE_" + NTF_CODIGO, "NTC_" + NTC_CODIGO, "NIN_" + NIN_CODIGO,
// "NMD_" + NMD_CODIGO, "MDFE_" + MDF_UUID of the current rows.
QString XML_IdNFe();
QString XML_IdCarta();
QString XML_IdInutiliza();
QString XML_IdManifesto();
QString XML_IdMDFe();
// "SAT_" + SAT_CODIGO of the current SAT sale.
QString XML_IdSAT();

// Writes the best row's XML to the file, else the fallback when it is not
// blank, else nothing. True when the file was written.
bool XML_SalvarArquivoPorOperacao(int codigo, const QString &arquivo, const QString &id,
                                  const QString &padrao);
// By code: 1 and 7 the note's id and NTF_CANCELA_XML, 3 the voiding's id and
// NIN_XML, 4 the letter's id and NTC_XML, any other the note's id and NTF_XML.
bool XML_SalvarArquivoNFe(int codigo, const QString &arquivo);
bool XML_SalvarArquivoMDFe(int codigo, const QString &arquivo);
// The SAT sale's id, with XML_BuscarSAT's fallback.
bool XML_SalvarArquivoSAT(int codigo, const QString &arquivo);

// The text of an XML file the user chose, decoded as its declaration or
// byte-order mark says. rtl::Exception when it cannot be read.
QString XML_LerArquivo(const QString &arquivo);

// The file name proposed for a row of that kind, operation and key; empty for
// kinds without one ("MANIFESTO").
QString XML_NomeArquivoProposto(const QString &tipo, const QString &operacao, const QString &chave);
// Saves the current archive row through the save dialog. rtl::Exception
// "Nenhum xml selecionado!" without a row, "O xml não foi gravado!" for a
// row without XML.
void XML_SalvarArquivo();
// After the same checks and the question "Mover para Frente", gives the
// current row the server's date and time.
void XML_MoverParaFrente();
// The same, without questions, on the best row of the operation, id and key.
void XML_MoverParaFrentePorChave(int codigo, const QString &id, const QString &chave);

// Registers (again, replacing) what the other areas call:
//   call "XML_NomeOperacao": "Codigo" in, "Result" out;
//   call "XML_Buscar": "Codigo", "Id", "Padrao" in, "Result" out;
//   calls "XML_BuscarNFe", "XML_BuscarMDFe": "Codigo" in, "Result" out;
//   calls "XML_IdNFe", "XML_IdCarta", "XML_IdInutiliza", "XML_IdManifesto",
//       "XML_IdMDFe": "Result" out;
//   call "XML_Gravar": "Codigo", "Tipo", "Descricao", "XML", "Protocolo",
//       "Chave", "Detalhes", "Id" in;
//   call "XML_GravarMDFe": "Codigo", "Descricao", "Componente" (the
//       TRADuMDFe as a QObject pointer), "XML" in;
//   call "XML_GravarEventoMDFe": "Codigo", "Descricao", "Protocolo", "XML" in;
//   calls "XML_SalvarArquivoNFe", "XML_SalvarArquivoMDFe": "Codigo",
//       "Arquivo" in, "Result" out (whether a file was written);
//   call "XML_SalvarArquivoPorOperacao": "Codigo", "Arquivo", "Id", "Padrao"
//       in, "Result" out;
//   call "XML_MoverParaFrentePorChave": "Codigo", "Id", "Chave" in;
//   the archive list's commands "Salvarxmlemarquivo2Click" and
//       "Moverparafrente1Click".
void InstallArquivoXMLEntryPoints();
QStringList ArquivoXMLEntryPoints();
