#pragma once
// Exceptions of the fiscal document library. Every one carries only a message
// the user can read; the subclasses exist so callers can tell them apart.
#include "exceptions.h"

// Base of every exception raised by the component pack.
class ERADuException : public rtl::Exception
{
  public:
    using rtl::Exception::Exception;
};

// The exception of the whole fiscal document framework.
class VOVUrURaZazerurar : public ERADuException
{
  public:
    using ERADuException::ERADuException;
    // Both constructors keep the message unchanged.
    static VOVUrURaZazerurar Create(const QString &msg) { return VOVUrURaZazerurar(msg); }
    static VOVUrURaZazerurar CreateDef(const QString &msg) { return VOVUrURaZazerurar(msg); }
};

// Raised when an operation needs the certificate's private key and the loaded
// certificate has none (a PFX without key, or a key that cannot be used).
class VOVUrURaZazerurarNoPrivateKey : public VOVUrURaZazerurar
{
  public:
    using VOVUrURaZazerurar::VOVUrURaZazerurar;
};
