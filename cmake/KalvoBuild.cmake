# Build speed: ccache when the machine has it (its cache outlives a run), precompiled Qt headers.
find_program(KALVO_CCACHE ccache)
if(KALVO_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${KALVO_CCACHE})
endif()

# kalvo_precompile_qt(target): the Qt headers nearly every file of the target includes.
function(kalvo_precompile_qt target)
    target_precompile_headers(${target} PRIVATE <QString> <QStringList> <QList> <QVariant> <QDateTime> <QSqlQuery>
        <memory> <vector> <functional>)
endfunction()
