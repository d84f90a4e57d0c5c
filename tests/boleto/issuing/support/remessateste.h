#pragma once
// Test support of the remittance writers: a standard configuration per bank,
// the harness's fixed titles as slots of BolTitulos, golden files per bank and
// format, and the test writer of bank "999" the frame and dispatch tests use.
#include "vx_boleto_banco.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ui {
class ModalAnswers;
}

namespace remessateste {

// A complete configuration of `banco` in the given layout ("CNAB400" or
// "CNAB240"): every account, beneficiary and title setting filled with plain
// values. A bank's tests change what its Part needs on the returned record.
TVXBolConfig ConfigPadrao(const QString &banco, const QString &layout = QStringLiteral("CNAB400"));

// BolConfig := ConfigPadrao(banco, layout), and BolTitulos emptied.
void PrepararBanco(const QString &banco, const QString &layout = QStringLiteral("CNAB400"));

// The harness's 13 fixed titles (teste::TitulosFixos) put into slots 1..13
// of BolTitulos: document numbers "1001".."1013", issued on 16/03/2026, the
// payer with a street, number, complement, district, city, state and CEP.
void SlotsDosTitulosFixos();

// The payers' address of SlotsEmVolume.
struct TEnderecoVolume
{
    const char *Rua = "Rua das Flores";
    const char *Bairro = "Centro";
    const char *Cidade = "São Paulo";
    const char *UF = "SP";
    const char *CEP = "01001-000";
};

// Slots 1..quantidade of BolTitulos for the benchmarks: documents from
// "100001", issued on 16/03/2026, due over 60 days from 01/04/2026, values
// growing from 10.000,00 by 1,37 cents a slot, payers numbered by slot with a
// CPF and a CNPJ in turn, at `endereco` with the slot as number, "Sala 2".
void SlotsEmVolume(int quantidade, const TEnderecoVolume &endereco = {});

// Golden file of a bank's remittance: tests/fixtures/boleto/remessa/
// <banco>_<layout>.rem ("237_CNAB400.rem"). Empty when equal; otherwise what
// differs (VX_REGRAVAR_ESPERADOS=1 rewrites it).
QString ConferirRemessa(const QString &banco, const QString &layout, const QByteArray &obtido);

// Answers every "Erro", "Concluído" and "Aviso" dialog with OK and keeps
// "<title>: <message>" of each in `mensagens`.
void ColetarMensagens(ui::ModalAnswers &respostas, QStringList &mensagens);

// ---- the test writer ----

// What the dispatch did to the test writer.
struct TChamadas
{
    int CamposObrigatorios = 0;
    int Remessas400 = 0;
    int Remessas240 = 0;
    QString Arquivo;
    int Numero = 0;
    // The writer refuses (Recusar) at this slot, or raises at this one; 0 never.
    int RecusarNoSlot = 0;
    int LancarNoSlot = 0;
};
TChamadas &Chamadas();

// The test writer's routines. CamposObrigatorios asks for CFB_CONTA_CONVENIO
// ("Preencha o Convênio nas configurações!").
const TVXBolEscritorRemessa &EscritorTeste();

// The parts of the test writer's files, for the frame's tests and the benchmark.
vxremessa::TRemessa400 PartesTeste400(int NumeroRemessa);
vxremessa::TRemessa240 PartesTeste240(int NumeroRemessa);

// Puts the test writer in front of the table for `banco` while alive.
class TEscritorTesteNoBanco
{
  public:
    explicit TEscritorTesteNoBanco(const QString &banco);
    ~TEscritorTesteNoBanco();
    TEscritorTesteNoBanco(const TEscritorTesteNoBanco &) = delete;
    TEscritorTesteNoBanco &operator=(const TEscritorTesteNoBanco &) = delete;

  private:
    QString m_banco;
};

} // namespace remessateste
