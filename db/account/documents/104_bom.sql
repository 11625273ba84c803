-- Bills of materials: one explosion of a product's JBGoodsCombine tree for
-- every reader (the tree, Expand, material planning), the guard that keeps
-- the rows a tree, and the work table AA of the printed bill of materials.

-- The printed bill of materials' rows as the tree window last wrote them
-- (one table for all workstations; Expand computes its rows itself).
create table AA (
    GoodsNo citext,
    L       citext
);
GO
insert into XTTables (TableName, TType, TLevel, SysDefault) values ('AA', 0, 1, 0);
GO

-- The path of goods keys as codes, joined by " → " (for messages).
create function p_bompathtext(pPath text[])
returns text
language sql
stable
as $$
    select string_agg(coalesce(g.GoodsCode::text, k.key), ' → ' order by k.ord)
      from unnest(pPath) with ordinality as k(key, ord)
      left join JBGoods g on g.GoodsNo = k.key::citext;
$$;
GO

-- The first loop reachable from pGoodsNo through JBGoodsCombine, as a path
-- of goods keys ending where it began again (NULL: none). Terminates on
-- stored loops too: the CYCLE clause stops a branch at its first repeat.
create function p_bomfindloop(pGoodsNo citext)
returns text[]
language sql
stable
as $$
    with recursive t(node, path) as (
        select pGoodsNo, array[pGoodsNo::text]
        union all
        select c.CGoodsNo, t.path || c.CGoodsNo::text
          from t join JBGoodsCombine c on c.GoodsNo = t.node
    ) cycle node set is_cycle using cpath
    select path from t where is_cycle order by array_length(path, 1) limit 1;
$$;
GO

-- Raises the loop reachable from pGoodsNo (called only on a looped row).
create function p_bomraiseloop(pGoodsNo citext)
returns integer
language plpgsql
stable
as $$
begin
    raise exception '物料清单存在循环：%', p_bompathtext(p_bomfindloop(pGoodsNo)) using errcode = 'P0001';
end;
$$;
GO

-- The explosion of product pGoodsNo through all levels, depth first, each
-- parent's components in key order: Level (1 for the product's own
-- components), Path (the keys from the product down to the component),
-- ParentNo, ComponentNo, Position (1-based among the parent's components),
-- Quantity per parent and CumQuantity per one product (the product of the
-- quantities on the path; with pWithLoss each level's LoseRate percent
-- added), SortKey (the order). A loop reachable from the product raises an
-- error naming it ("P → A → P") instead of running on.
create function BomExplode(pGoodsNo citext, pWithLoss boolean default false)
returns table (Level integer, Path text[], ParentNo citext, ComponentNo citext, "Position" integer,
               Quantity numeric, CumQuantity numeric, SortKey text[])
language sql
stable
as $$
    -- One walk: the CYCLE clause marks the first repeat of a component on a
    -- path and stops that branch; a marked row (or the product reached
    -- again) raises the loop's message instead of being returned.
    with recursive t(lvl, p, comp, q, cum) as (
        select 1, array[pGoodsNo::text, c.CGoodsNo::text], c.CGoodsNo, coalesce(c.Quantity, 0)::numeric,
               (coalesce(c.Quantity, 0) * case when pWithLoss then 1 + coalesce(c.LoseRate, 0) / 100 else 1 end)::numeric
          from JBGoodsCombine c
         where c.GoodsNo = pGoodsNo
        union all
        select t.lvl + 1, t.p || c.CGoodsNo::text, c.CGoodsNo, coalesce(c.Quantity, 0)::numeric,
               t.cum * coalesce(c.Quantity, 0)
                     * case when pWithLoss then 1 + coalesce(c.LoseRate, 0) / 100 else 1 end
          from t join JBGoodsCombine c on c.GoodsNo = t.comp
    ) cycle comp set is_cycle using cpath
    select t.lvl, t.p, t.p[t.lvl]::citext, t.comp,
           (row_number() over (partition by t.p[1:t.lvl] order by t.p))::integer,
           t.q, t.cum, t.p
      from t
     where case when t.is_cycle or t.comp = pGoodsNo then p_bomraiseloop(pGoodsNo) = 0 else true end
     order by t.p;
$$;
GO

-- The printed bill of materials of the products (goods with components)
-- whose code contains pCode and whose name contains pName (empty: any), in
-- the tree's order: a product row with L "0" + the number of rows before it,
-- then its components depth first with L their position among their
-- parent's components. One query per product, no work table.
create function Expand(pCode text, pName text)
returns table (RowNo integer, GoodsNo citext, L text, Level integer, GoodsCode citext, GoodsName citext,
               Model citext, BaseUnit citext, Quantity numeric, CumQuantity numeric)
language sql
stable
as $$
    with products as (
        select distinct c.GoodsNo, g.GoodsCode
          from JBGoodsCombine c join JBGoods g on g.GoodsNo = c.GoodsNo
         where (coalesce(pCode, '') = '' or strpos(lower(g.GoodsCode::text), lower(pCode)) > 0)
           and (coalesce(pName, '') = '' or strpos(lower(g.GoodsName::text), lower(pName)) > 0)
    ), rows as (
        select p.GoodsCode as pc, p.GoodsNo as prod, 0 as lvl, p.GoodsNo as node, '{}'::text[] as k,
               null::numeric as q, 1::numeric as cum, 0 as pos
          from products p
        union all
        select p.GoodsCode, p.GoodsNo, e.Level, e.ComponentNo, e.SortKey, e.Quantity, e.CumQuantity, e."Position"
          from products p cross join lateral BomExplode(p.GoodsNo) e
    ), ordered as (
        select r.*, (row_number() over (order by r.pc, r.prod, r.k))::integer - 1 as idx from rows r
    )
    select o.idx + 1, o.node, case when o.lvl = 0 then '0' || o.idx else o.pos::text end, o.lvl,
           g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit, o.q, o.cum
      from ordered o left join JBGoods g on g.GoodsNo = o.node
     order by o.idx;
$$;
GO

-- Every write of JBGoodsCombine keeps the rows a tree: a row whose
-- component is its product, or whose component already reaches its product,
-- is refused with the loop it would close. Writers take one transaction
-- advisory lock first, so two edits that would close a loop together take
-- turns and the second sees the first.
create function p_jbgoodscombine_noloop()
returns trigger
language plpgsql
as $$
declare
    vPath text[];
begin
    perform pg_advisory_xact_lock(hashtext('JBGoodsCombine tree'));
    if new.GoodsNo = new.CGoodsNo then
        vPath := array[new.GoodsNo::text, new.CGoodsNo::text];
    else
        with recursive t(node, path) as (
            select new.CGoodsNo, array[new.GoodsNo::text, new.CGoodsNo::text]
            union all
            select c.CGoodsNo, t.path || c.CGoodsNo::text
              from t join JBGoodsCombine c on c.GoodsNo = t.node
             where t.node <> new.GoodsNo
        ) cycle node set is_cycle using cpath
        select path into vPath from t where node = new.GoodsNo and not is_cycle
         order by array_length(path, 1) limit 1;
    end if;
    if vPath is not null then
        raise exception '物料清单存在循环：%', p_bompathtext(vPath) using errcode = 'P0001';
    end if;
    return new;
end;
$$;
GO
create trigger JBGoodsCombine_noloop before insert or update of GoodsNo, CGoodsNo on JBGoodsCombine
    for each row execute function p_jbgoodscombine_noloop();
GO

-- The material requirements of the master production plans: every audited,
-- not stopped plan with an open quantity (Quantity − ManuQuantity) exploded
-- through all levels of its product's bill of materials, one row per plan
-- and component (a component reached on several paths summed), dated the
-- plan's FinishDate, in no particular order. With pWithLoss each level's
-- LoseRate applies.
create function P_MrpPlanORder(pWithLoss boolean default false)
returns table (PlanOrderNo citext, GoodsNo citext, FinishDate date, Quantity numeric)
language sql
stable
as $$
    -- One walk over all plans; a loop (a repeat on a path, or the product
    -- reached again) raises the explosion's message instead of a row.
    with recursive t(plan, root, fin, comp, cum) as (
        select p.OrderNo, p.GoodsNo, p.FinishDate, c.CGoodsNo,
               ((coalesce(p.Quantity, 0) - coalesce(p.ManuQuantity, 0)) * coalesce(c.Quantity, 0)
                * case when pWithLoss then 1 + coalesce(c.LoseRate, 0) / 100 else 1 end)::numeric
          from SCMPlan p join JBGoodsCombine c on c.GoodsNo = p.GoodsNo
         where p.CheckFlag = 1 and coalesce(p.StopFlag, 0) = 0
           and coalesce(p.Quantity, 0) > coalesce(p.ManuQuantity, 0)
        union all
        select t.plan, t.root, t.fin, c.CGoodsNo,
               t.cum * coalesce(c.Quantity, 0)
                     * case when pWithLoss then 1 + coalesce(c.LoseRate, 0) / 100 else 1 end
          from t join JBGoodsCombine c on c.GoodsNo = t.comp
         where t.comp <> t.root
    ) cycle comp set is_cycle using cpath
    select t.plan, t.comp, t.fin, sum(t.cum)
      from t
     where case when t.is_cycle or t.comp = t.root then p_bomraiseloop(t.root) = 0 else true end
     group by t.plan, t.comp, t.fin;
$$;
GO
