CREATE TABLE SAYDRM (
    SDKOD SMALLINT,
    SAYDRM VARCHAR(30)
);

CREATE TABLE ABONE (
    ABONENO INTEGER,
    TEKSICNO INTEGER,
    SAYACNO VARCHAR(20),
    SIRNO INTEGER,
    SDKOD SMALLINT,
    SAYDRM VARCHAR(1),
    MKOD SMALLINT,
    CKOD SMALLINT,
    TKOD SMALLINT,
    SAYHAR VARCHAR(20),
    APT VARCHAR(35),
    KAT VARCHAR(25),
    BNO VARCHAR(10),
    KAPI VARCHAR(20),
    DNO VARCHAR(10),
    DAIRE VARCHAR(20)
);

-- The registry's guards look a registry number up here (registry/number_columns.h).
CREATE INDEX XABONESIC ON ABONE (TEKSICNO);

CREATE TABLE ATUR (
    TKOD SMALLINT,
    TURADI VARCHAR(30)
);

CREATE TABLE SEBEKE (
    SEBEKE VARCHAR(30)
);

CREATE TABLE TAKSIT (
    TUR VARCHAR(1),
    TEKSICNO INTEGER,
    MUKNO INTEGER,
    TAKFISNO INTEGER,
    TAKNO SMALLINT,
    TUTAR DOUBLE PRECISION,
    GEC DOUBLE PRECISION,
    THSFISNO INTEGER,
    MAKNO INTEGER,
    BELGENO INTEGER
);

-- The registry's guards look a taxpayer or registry number up here (registry/number_columns.h).
CREATE INDEX XTAKSITMUK ON TAKSIT (MUKNO);

CREATE INDEX XTAKSITSIC ON TAKSIT (TEKSICNO);

CREATE TABLE TERKIN (
    TUR VARCHAR(1),
    TEKSICNO INTEGER,
    MUKNO INTEGER,
    THK_NO VARCHAR(15),
    TARIH DATE,
    ACIK VARCHAR(30),
    TTUR VARCHAR(1),
    TUTAR DOUBLE PRECISION
);

-- The registry's guards look a taxpayer or registry number up here (registry/number_columns.h).
CREATE INDEX XTERKINMUK ON TERKIN (MUKNO);

CREATE INDEX XTERKINSIC ON TERKIN (TEKSICNO);

CREATE TABLE ICRA (
    TUR VARCHAR(1),
    TEKSICNO INTEGER,
    MUKNO INTEGER
);

-- The registry's guards look a taxpayer or registry number up here (registry/number_columns.h).
CREATE INDEX XICRAMUK ON ICRA (MUKNO);

CREATE INDEX XICRASIC ON ICRA (TEKSICNO);

CREATE TABLE ETHKTHS (
    TEKSICNO INTEGER
);

-- The registry's guards look a taxpayer or registry number up here (registry/number_columns.h).
CREATE INDEX XETHKTHSSIC ON ETHKTHS (TEKSICNO);

CREATE TABLE ENDEKS (
    TEKSICNO INTEGER
);

-- The registry's guards look a registry number up here (registry/number_columns.h).
CREATE INDEX XENDEKSSIC ON ENDEKS (TEKSICNO);

CREATE TABLE EENDEKS (
    TEKSICNO INTEGER
);

-- The registry's guards look a registry number up here (registry/number_columns.h).
CREATE INDEX XEENDEKSSIC ON EENDEKS (TEKSICNO);

CREATE TABLE KIRASOZ (
    TEKSICNO INTEGER
);

-- The registry's guards look a registry number up here (registry/number_columns.h).
CREATE INDEX XKIRASOZSIC ON KIRASOZ (TEKSICNO);

CREATE TABLE CTVMUK (
    TEKSICNO INTEGER
);

-- The registry's guards look a registry number up here (registry/number_columns.h).
CREATE INDEX XCTVMUKSIC ON CTVMUK (TEKSICNO);

CREATE TABLE SSUMUK (
    TEKSICNO INTEGER
);

-- The registry's guards look a registry number up here (registry/number_columns.h).
CREATE INDEX XSSUMUKSIC ON SSUMUK (TEKSICNO);

CREATE TABLE REKLAM (
    TEKSICNO INTEGER,
    TUT1 DOUBLE PRECISION,
    TUT2 DOUBLE PRECISION
);

-- The registry's guards look a registry number up here (registry/number_columns.h).
CREATE INDEX XREKLAMSIC ON REKLAM (TEKSICNO);

CREATE TABLE GTANIM (
    VER VARCHAR(10),
    IRKOD1 VARCHAR(2),
    IRKOD2 VARCHAR(2)
);

CREATE TABLE KSISLEM (
    SGTAR DATE
);
