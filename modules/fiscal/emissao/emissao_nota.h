#pragma once
// The issue sequence of a note: the current invoice of the main data module
// (NTF) validated, filled, generated and signed, sent to the state tax
// service, and the answer written back to the row, the note log and the
// fiscal XML archive; then the closing dialog and the print or e-mail
// follow-up the configuration asks for. The run's state and the state kept
// between runs are in bibfiscal_estado.h.
//
// The routines that belong to later operations are reached by name
// (entrypoints.h): the call "NFeRADU_ConsultNotaFiscal" ("Silencioso" in),
// the call "NFeRADU_EPECEnvio" ("Result" out), the print routine
// "NFeRADU_Danfe" (note code, PDF flag, file, simplified), the call
// "NFeRADU_SendMail" ("XML", "DANFE" in) and the call "ConfirmaImpressao"
// ("Pergunta", "Forcar", "Tipo" in, "Result" out). One that is not
// registered does nothing (a question then counts as declined).
#include <QString>

// The operation every line of the sequence is logged under.
inline const char *kOperacaoEmissao = "MONTA E/OU ENVIA NOTA";
// The national portal the user is sent to when a key is already filled.
inline const char *kPortalNacionalNFe = "https://www.nfe.fazenda.gov.br/portal";

// Runs the sequence on the current note. transmitir: fill, generate and
// send; neither flag: fill, generate, sign, validate and save without
// sending (a contingency form marks the note off-line or sends the EPEC);
// apenasTransmitir: send the XML archived under "GERAR". silencioso leaves
// out the steps' error dialogs, the closing dialogs and the follow-up; the
// SEFAZ notice and the lock message still show. The end step always runs;
// a database error outside the steps' own handlers reaches the caller after
// it.
void NFeRADU_NotasFiscais(bool transmitir, bool apenasTransmitir, bool silencioso);

// The five steps, on the run state of NFeEmissaoExecucao(): true to go on.
bool NFEPasso1_Validar();
bool NFEPasso2_Preencher();
bool NFEPasso3_Gerar();
bool NFEPasso4_Transmitir(int tentativasRestantes);
bool NFEPasso5_Atualizar();

// A send error that means the service could not be reached: the texts of
// the transports (codes and messages), "Erro HTTP: 0" or "Erro HTTP: 500",
// or transferencia, whether the last exchange broke off in transport.
bool NFeErroDeConexao(const QString &mensagem, bool transferencia);
// The key named by a duplicity rejection ("... [chNFe:<44 digits>] ..."):
// the digits between the first "chNFe" and the next "]"; empty unless the
// text holds "DUPLICIDADE" and "CHNFE".
QString NFeChaveDuplicidade(const QString &mensagem);
// A duration as "HH:NN:SS:ZZZ".
QString NFeDuracao(qint64 milissegundos);
