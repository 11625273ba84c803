-- Client sharing and transfer: the operator-change history and the client
-- list of the two windows.

-- One row per client and target operator of a share ("Shware") or a
-- transfer ("Transfer").
create table KHOPChange (
    KHOPChangeNo citext primary key,
    ChangeDate   timestamp,
    ClientNo     citext not null references JBClient (ClientNo),
    OldOpName    citext,
    NewOpName    citext,
    Reasons      citext,
    ChangeType   citext check (ChangeType in ('Shware', 'Transfer'))
);
GO
create index KHOPChange_ClientNo on KHOPChange (ClientNo);
GO
insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('KHOPChange', 1, 2, 0);
GO

-- The clients the acting operator may see that match the filters: code and
-- name contain the text (taken literally, letter case ignored), type, level,
-- source and status equal it; an empty filter matches everything. A system
-- user sees every client; any other operator the clients with the operator's
-- mark or with none.
create function P_MoveShareClient(p_code text, p_name text, p_type text, p_level text, p_source text,
                                  p_status text, p_userno text)
returns table (SelectFlag integer, ClientNo citext, ClientCode citext, ClientName citext, TypeName citext,
               LevelName citext, ClientKindName citext, KHSoureceName citext, KHStatusNAme citext,
               CreaditNAme citext, IndustryName citext, Demand citext)
language plpgsql stable as $$
#variable_conflict use_column
begin
    return query
    select 0, a.ClientNo, a.ClientCode, a.ClientName, b.TypeName, d.LevelName, k.ClientKindName, e.KHSoureceName,
           f.KHStatusNAme, c.CreaditNAme, i.IndustryName, a.Demand
    from JBClient a
    left join JBClientType b on b.TypeNo = a.TypeNo
    left join JBClientLevel d on d.ClientLevelNo = a.ClientLevelNo
    left join KHBSourece e on e.KHSoureceNo = a.KHSoureceNo
    left join KHBStatus f on f.KHStatusNo = a.KHStatusNo
    left join KHBClientKind k on k.ClientKindNo = a.ClientKindNo
    left join KHBCreditLevel c on c.CreditNo = a.CreditNo
    left join KHBIndustry i on i.IndustryNo = a.IndustryNo
    where (coalesce(p_code, '') = '' or strpos(lower(a.ClientCode::text), lower(p_code)) > 0)
      and (coalesce(p_name, '') = '' or strpos(lower(a.ClientName::text), lower(p_name)) > 0)
      and (coalesce(p_type, '') = '' or b.TypeName = p_type::citext)
      and (coalesce(p_level, '') = '' or d.LevelName = p_level::citext)
      and (coalesce(p_source, '') = '' or e.KHSoureceName = p_source::citext)
      and (coalesce(p_status, '') = '' or f.KHStatusNAme = p_status::citext)
      and (exists (select 1 from JBUser u where u.UserNo = p_userno::citext and coalesce(u.SystemFlag, 0) = 1)
           or a.OperatorRight is null
           or strpos(a.OperatorRight::text, 'P' || p_userno || 'P') > 0)
    order by a.ClientCode;
end
$$;
GO
