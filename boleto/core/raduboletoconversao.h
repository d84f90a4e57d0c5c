#pragma once
// Return data of a bank web service, one set per title. No bank web service
// is used by the program, so these stay empty; the title's PIX data is the
// one part the program reads from them.
#include <QString>
#include <QStringList>
#include <vector>

struct TRADuBoletoHeader
{
};

struct TRADuBoletoControleNegocial
{
};

struct TRADuBoletoComprovante
{
};

struct TRADuBoletoIDBoleto
{
};

struct TRADuBoletoSacadoRet
{
};

struct TRADuBoletoSacadoAvalistaRet
{
};

struct TRADuBoletoTituloRet
{
    // PIX code the bank returned for the title.
    QString EMV;
    QString UrlPix;
    QString TxId;
    TRADuBoletoSacadoRet Sacado;
    TRADuBoletoSacadoAvalistaRet SacadoAvalista;
    QStringList Mensagem;
    QStringList Informativo;
    QStringList Instrucoes;
};

struct TRADuBoletoDadosRet
{
    TRADuBoletoControleNegocial ControleNegocial;
    TRADuBoletoComprovante Comprovante;
    TRADuBoletoIDBoleto IDBoleto;
    TRADuBoletoTituloRet TituloRet;
};

struct TRADuBoletoRejeicao
{
};

using TRADuBoletoListaRejeicao = std::vector<TRADuBoletoRejeicao>;

// Value types: copying one instance from another is plain assignment.
struct TRADuBoletoRetornoWS
{
    TRADuBoletoHeader Header;
    TRADuBoletoDadosRet DadosRet;
    TRADuBoletoListaRejeicao ListaRejeicao;
};

using TListaRADuBoletoRetornoWS = std::vector<TRADuBoletoRetornoWS>;
