-- Client levels: the level a client belongs to (JBClient.ClientLevelNo), the
-- key the organisation code and a 6-digit serial.
create table JBClientLevel (
    ClientLevelNo citext primary key,
    LevelCode     citext not null,
    LevelName     citext not null,
    constraint JBClientLevel_LevelCode_key unique (LevelCode)
);
GO
alter table JBClient add foreign key (ClientLevelNo) references JBClientLevel (ClientLevelNo);
GO
create index JBClient_ClientLevelNo_idx on JBClient (ClientLevelNo);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('JBClientLevel', 1, 0, 0);
GO
