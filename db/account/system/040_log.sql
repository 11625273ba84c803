-- Operation log and report templates.

-- Operation log. UserNo holds the operator's name as the caller passes it;
-- ActionDate is the server's wall-clock time. LogID only identifies a line
-- (the log viewer deletes the lines it lists one by one).
create table XTUserLog (
    LogID         bigint generated always as identity primary key,
    UserNo        citext,
    ActionDate    timestamp not null default localtimestamp,
    Computer      citext,
    ActionContent citext
);
GO
create index XTUserLog_ActionDate on XTUserLog (ActionDate);
GO

-- Print templates per module (a window name). ReportNo is assigned by the
-- database; copies between account sets leave it out and get new numbers.
-- IsDefault 1 marks a template supplied with the system.
create table XTReport (
    ReportNo   integer generated always as identity primary key,
    ModuleNo   citext not null,
    ReportName citext,
    Report     bytea,
    IsDefault  integer default 0 check (IsDefault in (0, 1))
);
GO
create index XTReport_Module on XTReport (ModuleNo);
GO

-- Writes the log line of a module being opened, stamped with the server's
-- time. The caption names the module in the line; without one, its name does.
create function P_InsertUserLog(Caption text, ModuleNo text, UserNo text, Computer text)
returns void
language plpgsql
as $$
begin
    insert into XTUserLog (UserNo, ActionDate, Computer, ActionContent)
    values (P_InsertUserLog.UserNo, localtimestamp, P_InsertUserLog.Computer,
            'Enter ' || coalesce(nullif(P_InsertUserLog.Caption, ''), P_InsertUserLog.ModuleNo, '')
                     || ' Module');
end;
$$;
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('XTUserLog', 0, 0, 0),
    ('XTReport',  0, 0, 1);
GO
