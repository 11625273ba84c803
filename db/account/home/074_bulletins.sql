-- Bulletins: notices the operators post for every operator and every till.
-- AfficheDate is the posting time on the server clock; the tills list the
-- bulletins of the last 15 days on their home screen.
create table FZAffiche (
    AfficheNo      citext primary key,
    AfficheDate    timestamp default localtimestamp,
    AfficheMan     citext,
    AfficheSubject citext,
    AfficheContent citext
);
GO
create index FZAffiche_AfficheDate on FZAffiche (AfficheDate);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('FZAffiche', 1, 0, 0);
GO
