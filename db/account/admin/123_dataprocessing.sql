-- Data processing into a new account set: the copy records the run (the
-- source set, the range, the factor and the operator who confirmed it) in
-- its operation log. No recorded figure is changed.
create function CreateNewAccount(BeginDatetime timestamp, EndDatetime timestamp, DisCount double precision,
                                 Source text, Operator text)
returns void
language plpgsql
as $$
begin
    if BeginDatetime is null or EndDatetime is null or DisCount is null then
        raise exception 'The range and the factor are required';
    end if;
    insert into XTUserLog (UserNo, ActionDate, Computer, ActionContent)
    values (CreateNewAccount.Operator, localtimestamp, null,
            format('Data processing from %s: %s to %s, factor %s',
                   coalesce(CreateNewAccount.Source, ''),
                   to_char(BeginDatetime, 'YYYY-MM-DD HH24:MI:SS'),
                   to_char(EndDatetime, 'YYYY-MM-DD HH24:MI:SS'), DisCount));
end;
$$;
GO
