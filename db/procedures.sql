/* Stored procedures (SP_) and triggers, appended to DBEMPRESA.sql after the
   tables and views they use. Bodies use "^" as terminator:
     SET TERM ^ ;
     CREATE PROCEDURE ... ^
     SET TERM ; ^
   Keep the file plain ASCII. */
