-- Internal messages between operators of an account set.

-- One row per message and receiver. ID is assigned by the database. Flag 0
-- (or NULL) is unread; the receiver's main window claims a row by setting
-- Flag 1 and ReceiveTime (server clock) in one conditional update, so a
-- message shows once even when the operator is logged in twice.
create table FZOAInfo (
    ID                bigint generated always as identity primary key,
    SendOperaterID    citext,
    ReceiveOperaterID citext,
    SendTime          timestamp,
    SendSubject       citext,
    SendMsg           text,
    Flag              integer default 0 check (Flag in (0, 1)),
    ReceiveTime       timestamp
);
GO
-- The poll reads only the unread rows of one receiver.
create index FZOAInfo_Unread on FZOAInfo (ReceiveOperaterID) where coalesce(Flag, 0) = 0;
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('FZOAInfo', 0, 0, 0);
GO
